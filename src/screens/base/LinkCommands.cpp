#include "screens/base/LinkCommands.h"

#include "base/WideUtils.h"
#include "coursedata/course/AppMessageBox.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "screens/base/ScreenHost.h"
#include "widgets/services/Documents.h"

namespace {

// The name comes from the course: it may name only a file of the course's folder. Whether the file may be opened or
// started is then for the host to decide.
void OpenFileLink(IScreenHost& host, const QString& name)
{
    const std::optional<QString> fileName = ConfineToCourseFolder(name);
    if (!fileName)
        ShowAppMessageBox(Format("%s cannot be opened!", name), MessageIcon::Error);
    else if (WideHasFileExt(*fileName, ".htm"))
        host.ShowURL(*fileName);
    else
        host.OpenDocument(*fileName);
}

void ExecuteMenuLink(IScreenHost& host, const QString& word)
{
    if (SameText(word, "Calibrate"))
        host.ShowCalibration();
    else
        ShowAppMessageBox(Format("Unknown menu command (%s)!", word), MessageIcon::Error);
}

} // namespace

void ExecuteLinkCommand(IScreenHost& host, const QString& link)
{
    const QString target = link.section("//", 1);
    if (WideStartsWithText("http://", link))
        host.ShowURL(host.ExpandPortalUrl(link));
    else if (WideStartsWithText("help://", link))
        host.OpenHelp(target);
    else if (WideStartsWithText("file://", link))
        OpenFileLink(host, target);
    else if (WideStartsWithText("menu://", link))
        ExecuteMenuLink(host, target);
    else
        ShowAppMessageBox(Format("Cannot execute command (%s)!", link), MessageIcon::Error);
}
