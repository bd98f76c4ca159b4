#include "base/DebugIF.h"

#include "base/BFMisc.h"
#include "base/SystemHelpers.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <mutex>

namespace {

constexpr const char* DebugKey = "\\Software\\Brightfold\\Debug";
constexpr const char* DebugCheckPointNames[] = {
    "GenericCheckPoint",         "BagCheckPoint",   "BagHttpResponse", "BagHttpStatistics",
    "DataSnapOutputDebugString", "MixerCheckPoint", "Direct Logging"};

class TLogFile
{
public:
    TLogFile()
    {
        const QString desktop = GetShellFolder(ShellFolder::Desktop);
        ForceDirectories(desktop);
        file_.setFileName(JoinPath(desktop, "Debugger.log"));
        // A new file, so that neither the mode of an old one nor a link is inherited.
        file_.remove();
        file_.open(QFile::WriteOnly | QFile::NewOnly | QFile::Unbuffered, QFile::ReadOwner | QFile::WriteOwner);
    }

    void WriteLine(std::string_view text)
    {
        const std::scoped_lock lock(mutex_);
        if (file_.isOpen())
            file_.write(QByteArray(text.data(), qsizetype(text.size())) + '\n');
    }

private:
    std::mutex mutex_;
    QFile file_;
};

TDebugLogPoster& Poster()
{
    static TDebugLogPoster poster;
    return poster;
}

} // namespace

bool IsDebugCheckPointOn(TDebugCheckPoint point)
try {
    const auto value = Registry::Read(DebugKey, DebugCheckPointNames[int(point)]);
    const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr;
    return number && *number != 0;
} catch (const ERegistryException&) {
    return false;
}

void SwitchOnDebugCheckPoints()
{
    const auto switchOn = [](TCheckPointProc& hook, TDebugCheckPoint point) {
        if (IsDebugCheckPointOn(point))
            hook = DebugOutput;
    };
    switchOn(CheckPointProc, TDebugCheckPoint::GenericCheckPoint);
    switchOn(BagHttpResponseProc, TDebugCheckPoint::BagHttpResponse);
    switchOn(BagHttpStatisticsProc, TDebugCheckPoint::BagHttpStatistics);
    DirectLogging |= IsDebugCheckPointOn(TDebugCheckPoint::DirectLogging);
}

void DebugOutput(std::string_view text)
{
    const std::string line = WithoutCredentials(text);
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (DirectLogging)
        WriteDebugLog(line);
}

void WriteDebugLog(std::string_view text)
{
    static TLogFile log;
    log.WriteLine(WithoutCredentials(text));
}

// The user information of an address runs to the last "@" before its path, query or fragment, as a password may
// hold an "@" of its own. Check points are passed on several threads, and a regular expression is only reentrant.
QString WithoutUserInfo(const QString& address)
{
    thread_local const QRegularExpression userInfo(R"(^([a-z][a-z0-9+.-]*://)[^/?#]+@)",
                                                   QRegularExpression::CaseInsensitiveOption);
    return QString(address).replace(userInfo, R"(\1***@)");
}

QString WithoutCredentials(QString line)
{
    // In a line, an address ends at a blank.
    thread_local const QRegularExpression userInfo(R"((\b[a-z][a-z0-9+.-]*://)[^/?#\s]+@)",
                                                   QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression field(
        R"((^|[?&;\s])(pw|pwd|pass|passwd|password|u|user|username|login|session_id)=('[^']*'?|"[^"]*"?|[^&;\s]*))",
        QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression header(R"(\b(authorization|proxy-authorization|cookie|set-cookie):[^\r\n]*)",
                                                 QRegularExpression::CaseInsensitiveOption);
    line.replace(userInfo, R"(\1***@)");
    line.replace(field, R"(\1\2=***)");
    line.replace(header, R"(\1: ***)");
    return line;
}

std::string WithoutCredentials(std::string_view line)
{
    // Byte for byte, whatever the code page.
    return WithoutCredentials(QString::fromLatin1(line.data(), qsizetype(line.size()))).toLatin1().toStdString();
}

std::string HexDumpLine(std::string_view bytes)
{
    std::string digits;
    std::string characters;
    for (const unsigned char byte : bytes) {
        digits += Format("%.2X ", byte).toStdString();
        characters += {byte <= ' ' || byte > 127 ? '.' : char(byte), ' '};
    }
    return digits + ' ' + characters;
}

std::string HexDump(std::string_view bytes, std::size_t maxBytes, bool multiLine, std::size_t bytesPerLine)
{
    if (bytes.empty())
        return {};
    bytesPerLine = std::max<std::size_t>(bytesPerLine, 1);
    const std::string_view shown = bytes.substr(0, multiLine ? maxBytes : std::min(maxBytes, bytesPerLine));
    const std::string separator = multiLine ? "\r\n" : " ";
    std::string dump;
    for (std::size_t start = 0; start < shown.size(); start += bytesPerLine)
        dump += (start == 0 ? "" : separator) + HexDumpLine(shown.substr(start, bytesPerLine));
    // Also where no byte is shown, the count follows a separator.
    return dump + separator + Format("(%d bytes)", bytes.size()).toStdString();
}

std::string HexDumpStream(TStream& stream, std::size_t count, std::size_t maxBytes, bool multiLine,
                          std::size_t bytesPerLine)
{
    stream.SetPosition(0);
    return HexDump(stream.ReadBytes(std::min(std::int64_t(count), stream.Remaining())), maxBytes, multiLine,
                   bytesPerLine);
}

QString GetAppFileVersion()
{
    static const QString version = GetFileVersionStr(ProgramFileName());
    return version;
}

void SetDebugLogPoster(TDebugLogPoster poster)
{
    Poster() = std::move(poster);
}

void LogToPortal(std::string_view text, bool force, bool debugFolder)
{
    if (!force && !PortalLogging)
        return;
    const QString line = Format("[%s] [%s|%s] [%s|$%x]\n%s", LogApplicationName, GetComputerNameStr(), GetUserNameStr(),
                                GetAppFileVersion(), QCoreApplication::applicationPid(), text);
    UploadDebugLog(WideToAnsi(line), debugFolder);
}

void UploadDebugLog(std::string_view text, bool debugFolder)
{
    PostDebugLogData(text, debugFolder ? "dir=debug&" : "");
}

void PostDebugLogData(std::string_view text, std::string_view prefix)
try {
    if (Poster())
        Poster()("/lmsutils/lmslog",
                 std::string(prefix).append("data=").append(UrlEscapeAll(WithoutCredentials(text))));
} catch (const std::exception& error) {
    // A log that fails must not disturb what it reports on.
    TracePoint(std::string("Debug log not posted: ") + error.what());
}
