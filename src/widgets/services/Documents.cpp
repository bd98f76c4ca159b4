#include "widgets/services/Documents.h"

#include "base/CommandLine.h"
#include "base/DebugIF.h"
#include "base/program/RunOptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The learner sees the name, so an address shows no login.
void ReportRefusal(const QString& name)
{
    ShowError(Format("%s cannot be opened!", WithoutUserInfo(name)));
}

// Such as "sftp://host/notes.pdf", which names no file of the course: read as a name, it would look in a folder
// "sftp:".
bool IsAddress(const QString& name)
{
    static const QRegularExpression scheme(R"(^[a-z][a-z0-9+.-]*://)", QRegularExpression::CaseInsensitiveOption);
    return scheme.match(name).hasMatch();
}

bool IsWebAddress(const QUrl& url)
{
    return QStringList{"http", "https", "ftp", "mailto"}.contains(url.scheme());
}

// Other schemes are refused, since their handlers may be any program.
void OpenOnDesktop(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const bool isDocument = url.isLocalFile() && QFileInfo::exists(path) && !IsProgramOrLauncher(path);
    if (isDocument || IsWebAddress(url))
        QDesktopServices::openUrl(url);
    else
        ReportRefusal(url.toString(QUrl::PreferLocalFile));
}

std::optional<QString> ConfineToFolder(const QString& folder, const QString& fileName)
{
    return ConfinePath(folder, QDir(folder).relativeFilePath(ToNativePath(fileName)));
}

// The first of the two that the course has is its set-up, also where it cannot run here.
std::optional<QString> CourseSetupProgram()
{
    for (const char* name : {"Setup.exe", "Set.exe"})
        if (const auto path = ConfineToCourseFolder(name); path && FileExists(*path))
            return path;
    return std::nullopt;
}

} // namespace

QString CourseFolder()
{
    return IncludeTrailingPathDelimiter(QFileInfo(ToNativePath(CourseProgramFile())).absolutePath());
}

std::optional<QString> ConfineToCourseFolder(const QString& fileName)
{
    return ConfineToFolder(CourseFolder(), fileName);
}

void OpenDocument(const QString& fileName)
{
    if (IsWebAddress(QUrl(fileName))) {
        OpenOnDesktop(QUrl(fileName));
    } else if (IsAddress(fileName)) {
        ReportRefusal(fileName);
    } else if (SameText(ExtractFileExt(fileName), ".EXE")) {
        if (!StartCourseProgram(fileName))
            ReportRefusal(fileName);
    } else {
        // The plan's menus open documents that lie beside the program, which a course started by name may not share.
        std::optional<QString> path = ConfineToCourseFolder(fileName);
        if (!path && QFileInfo(ToNativePath(fileName)).isAbsolute())
            path = ConfineToFolder(ExtractFilePath(ProgramFileName()), fileName);
        if (path)
            OpenOnDesktop(QUrl::fromLocalFile(*path));
        else
            ReportRefusal(fileName);
    }
}

QString BuildLinkPage(const QString& url)
{
    return Format("<html><body><a href=\"%s\">%s</a></body></html>", url.toHtmlEscaped(),
                  WithoutUserInfo(url).toHtmlEscaped());
}

bool StartCourseProgram(const QString& fileName, const QStringList& arguments)
{
    const auto path = ConfineToCourseFolder(fileName);
    return path && FileExists(*path) &&
           TProgramStart(QStringList(*path) + arguments).InFolder(ExtractFilePath(*path)).StartDetached();
}

void RunSetup(const QString& parameters)
{
    const std::optional<QString> setup = CourseSetupProgram();
    if (!setup || !StartCourseProgram(*setup, ParseCmdLine(parameters)))
        ShowError("The course's set-up program is not available here.");
}
