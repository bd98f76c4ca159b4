// A real web server on the loopback interface that serves a folder, plainly and with a self-signed certificate.
#pragma once

#include "support/common/Process.h"

class TNginx
{
public:
    explicit TNginx(const QString& folder);

    QString Url(const QString& path) const;
    QString SecureUrl(const QString& path) const;

private:
    // False when a port was taken before nginx could bind it.
    bool Start(const QString& folder);

    TTempFolder files_;
    int port_ = 0;
    int securePort_ = 0;
    std::optional<TChildProcess> process_;
};
