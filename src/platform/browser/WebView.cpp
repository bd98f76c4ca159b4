#include "platform/browser/WebView.h"

#include "platform/browser/module/BrowserExports.h"
#include "platform/core/EmbeddedModule.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

#include <unistd.h>

std::string_view BrowserModuleImage();

namespace {

constexpr char ModuleName[] = "browser";

TWebSchemes& Schemes()
{
    static TWebSchemes schemes;
    return schemes;
}

void SetIfUnset(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

// Read when the module starts the browser, so that a program that did not prepare still gets them.
void SetBrowserEnvironment()
{
    SetIfUnset("QT_XCB_GL_INTEGRATION", "none");
    SetIfUnset("QT_QUICK_BACKEND", "software");
    // Otherwise the browser prints how it draws, a screenful, at every start. QT_LOGGING_RULES still shows it.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    // The browser's sandbox cannot start for root, and nothing else may run without it.
    if (geteuid() == 0)
        SetIfUnset("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

const TEmbeddedModule& BrowserModule()
{
    static const TEmbeddedModule module = [] {
        SetBrowserEnvironment();
        TEmbeddedModule loaded(ModuleName, BrowserModuleImage());
        loaded.Bind<TBrowserStart>("BrowserStart")(Schemes());
        return loaded;
    }();
    return module;
}

} // namespace

void PrepareBrowser()
{
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SetBrowserEnvironment();
}

void RegisterWebScheme(const QByteArray& scheme, TSchemeHandler handler)
{
    TWebSchemes& schemes = Schemes();
    const auto known = std::ranges::find(schemes, scheme, &TWebSchemes::value_type::first);
    if (known != schemes.end())
        known->second = std::move(handler);
    else
        schemes.emplace_back(scheme, std::move(handler));
}

IWebView* CreateWebView(QWidget* parent)
{
    return BrowserModule().Bind<TBrowserCreateView>("BrowserCreateView")(parent);
}

bool IsBrowserLoaded()
{
    return TEmbeddedModule::IsLoaded(ModuleName);
}

QUrl WebSchemeAddress(const QString& scheme, const QString& name)
{
    const qsizetype hash = name.indexOf(u'#');
    QUrl address;
    address.setScheme(scheme);
    address.setPath("/" + QString(name.left(hash)).replace(u'\\', u'/'));
    if (hash >= 0)
        address.setFragment(name.mid(hash + 1));
    return address;
}

QByteArray WebMimeType(const QString& name)
{
    static const std::pair<const char*, const char*> types[] = {
        {".HTM", "text/html"},    {".HTML", "text/html"},  {".CSS", "text/css"},  {".JS", "text/javascript"},
        {".TXT", "text/plain"},   {".XML", "text/xml"},    {".PNG", "image/png"}, {".JPG", "image/jpeg"},
        {".JPEG", "image/jpeg"},  {".GIF", "image/gif"},   {".BMP", "image/bmp"}, {".SVG", "image/svg+xml"},
        {".ICO", "image/x-icon"}, {".MP3", "audio/mpeg"},  {".WAV", "audio/wav"}, {".OGG", "audio/ogg"},
        {".MP4", "video/mp4"},    {".WEBM", "video/webm"},
    };
    const QString extension = name.mid(name.lastIndexOf(u'.'));
    for (const auto& [known, type] : types)
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return type;
    return "application/octet-stream";
}
