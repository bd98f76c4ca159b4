#include "frame/help/HelpSystem.h"

#include "base/program/FrameState.h"
#include "platform/browser/WebView.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/MessageBox.h"

#include <utility>

IWebView* CreateHelpView(QWidget* parent)
{
    try {
        return CreateWebView(parent);
    } catch (const EModuleError&) {
        if (!std::exchange(FrameState().HelpSystemMissingShown, true))
            ShowMessageBox({.Text = "Help system not initialized!", .Title = "HtmlHelp", .Icon = MessageIcon::Error});
        return nullptr;
    }
}
