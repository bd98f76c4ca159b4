#include "frame/help/HelpSystem.h"

#include "base/program/FrameState.h"
#include "frame/help/PageTrace.h"
#include "platform/browser/WebView.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/core/MessageBox.h"

#include <QLayout>
#include <QWidget>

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

IWebView* AddWindowView(QWidget& window, const char* name)
{
    IWebView* view = CreateHelpView(&window);
    if (!view)
        return nullptr;
    window.layout()->addWidget(view->Widget());
    view->OnCloseRequested = [&window] { window.close(); };
    view->OnLoaded = [name, view](bool) { TracePageLoaded(name, *view); };
    return view;
}
