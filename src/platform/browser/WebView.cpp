#include "platform/browser/WebView.h"

#include "platform/browser/module/BrowserExports.h"
#include "platform/core/EmbeddedModule.h"

#include <QCoreApplication>

#include <unistd.h>

std::string_view BrowserModuleImage();

namespace {

constexpr char ModuleName[] = "browser";

TWebSchemes& Schemes()
{
    static TWebSchemes schemes;
    return schemes;
}

const TEmbeddedModule& BrowserModule()
{
    static const TEmbeddedModule module = [] {
        TEmbeddedModule loaded(ModuleName, BrowserModuleImage());
        loaded.Bind<TBrowserStart>("BrowserStart")(Schemes());
        return loaded;
    }();
    return module;
}

void SetIfUnset(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

} // namespace

void PrepareBrowser()
{
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SetIfUnset("QT_XCB_GL_INTEGRATION", "none");
    SetIfUnset("QT_QUICK_BACKEND", "software");
    // The browser's sandbox cannot start for root, and nothing else may run without it.
    if (geteuid() == 0)
        SetIfUnset("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void RegisterWebScheme(const QByteArray& scheme, TSchemeHandler handler)
{
    Schemes().emplace_back(scheme, std::move(handler));
}

IWebView* CreateWebView(QWidget* parent)
{
    return BrowserModule().Bind<TBrowserCreateView>("BrowserCreateView")(parent);
}

bool IsBrowserLoaded()
{
    return TEmbeddedModule::IsLoaded(ModuleName);
}
