// Check points for diagnosis. They cost next to nothing until a value under "\Software\Brightfold\Debug" in the
// registry switches them on; then they go to standard error and, if asked for, to "Debugger.log" on the desktop.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class TStream;

using TCheckPointProc = void (*)(std::string_view text);

// Null while switched off. They are set before any thread starts.
inline TCheckPointProc CheckPointProc = nullptr;
inline TCheckPointProc BagHttpResponseProc = nullptr;
inline TCheckPointProc BagHttpStatisticsProc = nullptr;
inline bool DirectLogging = false;

// The text is like "TBaggage.OpenInternalStream #2". Credentials in it are left out of every log.
inline void TracePoint(std::string_view text)
{
    if (CheckPointProc)
        CheckPointProc(text);
}

enum class TDebugCheckPoint
{
    GenericCheckPoint,
    BagCheckPoint,
    BagHttpResponse,
    BagHttpStatistics,
    DataSnapOutputDebugString,
    MixerCheckPoint,
    DirectLogging
};
bool IsDebugCheckPointOn(TDebugCheckPoint point);
// The first thing that main does.
void SwitchOnDebugCheckPoints();

// Both leave credentials out.
void DebugOutput(std::string_view text);
// A log that cannot be written is passed over.
void WriteDebugLog(std::string_view text);

// A log line with "***" in place of the password and user name of a URL, of a query or form field such as "pw=" and
// "u=", and of the value of a header such as "Authorization:" or "Cookie:".
QString WithoutCredentials(QString line);
std::string WithoutCredentials(std::string_view line);
// An address as messages and logs may show it: "http://***@host/course.bag" for one that carries a user name and
// password. A text without a scheme is a path and stays as it is, as does every address used to connect.
QString WithoutUserInfo(const QString& address);

std::string HexDumpLine(std::string_view bytes);
// Without multiLine, only the first line is made.
std::string HexDump(std::string_view bytes, std::size_t maxBytes, bool multiLine, std::size_t bytesPerLine);
std::string HexDumpStream(TStream& stream, std::size_t count, std::size_t maxBytes, bool multiLine,
                          std::size_t bytesPerLine);

// Such as "18.0.0.1", from the trailer of the executable; empty when it has none.
QString GetAppFileVersion();

inline bool PortalLogging = false;
inline std::string LogApplicationName;
// Posts a form body to a path of the portal. The container reader, which speaks HTTP, installs it.
using TDebugLogPoster = std::function<void(const std::string& path, const std::string& body)>;
void SetDebugLogPoster(TDebugLogPoster poster);

// Sends nothing unless forced or PortalLogging is on. Failures are ignored. The text goes URL-encoded, without
// credentials.
void LogToPortal(std::string_view text, bool force = false, bool debugFolder = false);
void UploadDebugLog(std::string_view text, bool debugFolder);
void PostDebugLogData(std::string_view text, std::string_view prefix);
