#include "support/http/Nginx.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Paths.h"
#include "support/common/WaitFor.h"
#include "support/http/HttpServer.h"

#include <QStandardPaths>

namespace {

constexpr const char* Configuration = R"(
daemon off;
master_process off;
pid nginx.pid;
events {}
http {
    access_log off;
    client_body_temp_path temp; proxy_temp_path temp; fastcgi_temp_path temp; uwsgi_temp_path temp; scgi_temp_path temp;
    server {
        listen 127.0.0.1:%1;
        listen 127.0.0.1:%2 ssl;
        ssl_certificate certificate.pem;
        ssl_certificate_key key.pem;
        root "%3";
    }
})";

std::pair<int, int> TwoFreePorts()
{
    const THttpServer first({});
    const THttpServer second({});
    return {first.Port(), second.Port()};
}

} // namespace

TNginx::TNginx(const QString& folder)
{
    RunTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
             "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", "key.pem", "-out",
             "certificate.pem"},
            files_.Path());
    // The ports are free when they are chosen, but another program, such as a test of another suite, may bind one
    // before nginx does: then it tries two others.
    constexpr int Attempts = 5;
    for (int attempt = 1; !Start(folder); ++attempt)
        if (attempt == Attempts)
            throw Exception("nginx found no free ports: " + QString::fromStdString(process_->Errors()));
}

bool TNginx::Start(const QString& folder)
{
    std::tie(port_, securePort_) = TwoFreePorts();
    const QString configuration =
        files_.Write("nginx.conf", QString(Configuration).arg(port_).arg(securePort_).arg(folder).toStdString());

    const QString program = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"});
    process_.emplace(QStringList{program, "-p", files_.Path(), "-e", "stderr", "-c", configuration});
    // The file appears once the ports are open.
    if (WaitFor([&] { return FileExists(files_.Path("nginx.pid")) || !process_->IsRunning(); }) &&
        process_->IsRunning())
        return true;
    if (process_->IsRunning() || process_->Errors().find("Address already in use") == std::string::npos)
        throw Exception("nginx did not start: " + QString::fromStdString(process_->Errors()));
    return false;
}

QString TNginx::Url(const QString& path) const
{
    return "http://127.0.0.1:" + QString::number(port_) + path;
}

QString TNginx::SecureUrl(const QString& path) const
{
    return "https://127.0.0.1:" + QString::number(securePort_) + path;
}
