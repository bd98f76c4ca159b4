#include "frame/help/HelpTopics.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "frame/help/BrowserWindow.h"
#include "frame/help/CompiledHelp.h"
#include "frame/launcher/LaunchControl.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "widgets/services/Documents.h"
#include "widgets/services/Help.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

struct THelpSize
{
    int FaceLiftWidth;
    int ClassicWidth;
};
constexpr THelpSize TopicWidth{875, 750};
constexpr THelpSize BookletWidth{625, 540};
constexpr int BookletHeight = 600;
constexpr int WorkAreaMargin = 40;

QString lastTopic;

bool HasExtension(const QString& name, const QString& extension)
{
    return SameText(ExtractFileExt(name), extension);
}

bool IsBooklet(const QString& topic)
{
    return topic.startsWith("Booklet\\", Qt::CaseInsensitive) || topic.startsWith("Booklet/", Qt::CaseInsensitive);
}

} // namespace

// The sizes are those of the whole window, its frame and title included.
void SizeHelpWindow(TBrowserWindow& window, bool booklet)
{
    const THelpSize& widths = booklet ? BookletWidth : TopicWidth;
    const int width = Settings().FaceLiftStyle ? widths.FaceLiftWidth : widths.ClassicWidth;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const int height = booklet ? BookletHeight : screen->availableGeometry().height() - WorkAreaMargin;
    window.resize(width - Decoration().Extra().Width, height - Decoration().Extra().Height);
}

namespace {

void ShowMissingFile(const QString& fileName, const QString& topic)
{
    ShowError(Format("File %s does not exist!\rTopic: %s", fileName, topic), "Help");
}

// Instead of the browser's error page, which names the address and tells a learner nothing.
void ShowMissingTopic(const QString& topic)
{
    ShowError(Format("The help has no page on this topic.\rTopic: %s", topic), "Help");
}

// A page of a help file that is not there would show the browser's own error, which tells a learner nothing.
void ShowHelpPage(const QString& fileName, const QString& topic)
{
    const QString path = ResolvePath(QDir(CourseFolder()).filePath(ToNativePath(fileName)));
    if (!FileExists(path))
        return ShowMissingFile(fileName, topic);
    QUrl page = QUrl::fromLocalFile(path);
    if (!topic.isEmpty())
        page.setFragment(topic);
    ShowURL(page.toString());
    GetBrowserForm().SetClosesOnEscape(true);
}

} // namespace

void ShowHtmlHelpTopic(const QString& fileName, const QString& topic)
{
    // A running guided tour would cover the help.
    TourLauncher().CloseProgram();
    TourLauncher().WaitForProgram();
    if (!FileExists(fileName))
        return ShowMissingFile(fileName, topic);
    QString shown = topic;
    if (!shown.isEmpty() && !shown.contains(u'.'))
        shown += ".htm";
    const bool wasOpen = HelpWindow() && HelpWindow()->isVisible();
    const bool booklet = IsBooklet(shown);
    const bool keepSize = wasOpen && booklet && IsBooklet(lastTopic);
    std::optional<QUrl> address;
    try {
        address = CompiledHelpAddress(ResolvePath(fileName), shown);
    } catch (const EStreamError& error) {
        ShowError(MessageOf(error), "Help");
        return;
    }
    if (!address)
        return ShowMissingTopic(topic);
    TBrowserWindow& window = GetHelpWindow();
    // A file without a title of its own does not keep that of the file shown before.
    const QString title = CompiledHelpTitle();
    window.setWindowTitle(title.isEmpty() ? FrameState().AppTitle : title);
    if (!keepSize)
        SizeHelpWindow(window, booklet);
    window.ShowAddress(*address);
    lastTopic = shown;
}

bool MayShowHelpPage(const QUrl& url)
{
    if (!IsMissingHelpPage(url))
        return true;
    ShowMissingTopic(url.path(QUrl::FullyDecoded).mid(1));
    return false;
}

void OpenHelpFile(const QString& fileName, const QString& topic)
{
    if (HasExtension(topic, ".EXE") || HasExtension(topic, ".SWF")) {
        // A guided tour takes the place of the help.
        if (HelpWindow())
            HelpWindow()->close();
        const bool isDemo = HasExtension(topic, ".EXE");
        StartGuidedTourProgram(isDemo ? "Guided Tour/Demo.exe" : "Guided Tour/SWFLaunch.exe",
                               isDemo ? QString() : topic);
    } else if (HasExtension(fileName, ".CHM"))
        ShowHtmlHelpTopic(fileName, topic);
    else if (HasExtension(fileName, ".HTM"))
        ShowHelpPage(fileName, topic);
}

void ShowURL(const QString& url)
{
    GetBrowserForm().SetClosesOnEscape(false);
    if (!RunOptions().Tagged && RunOptions().CourseExecutable.isEmpty())
        GetBrowserForm().ShowDocument(BuildLinkPage(url), true);
    else
        GetBrowserForm().ShowDocument(url, false);
}
