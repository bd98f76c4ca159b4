// A web page inside a window, drawn by the browser module. The module is loaded by the first view, so that a course
// that shows no page does not pay for it. Views share one profile that keeps nothing on disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

struct TWebResource
{
    QByteArray Bytes;
    QByteArray MimeType; // without a character set: a page that names none is read in code page 1252
};
// Nothing for an address that it does not serve; the view then shows its own error.
using TSchemeHandler = std::function<std::optional<TWebResource>(const QUrl& url)>;

class IWebView
{
public:
    virtual ~IWebView() = default;

    // The view's widget; its parent owns it, and the view with it.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual void SetHtml(const QString& html) = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    // The result arrives later, on the main thread; not at all when the view is gone.
    virtual void RunScript(const QString& script, std::function<void(const QVariant& result)> done) = 0;

    // Asked for everything that a page loads, itself, its frames and pictures included. False blocks the address.
    std::function<bool(const QUrl& url)> MayLoad;
    // Asked before a page is left for another. False keeps the page. By click only when the learner just clicked or
    // typed in the view: a script of the page may follow a link too.
    std::function<bool(const QUrl& url, bool byClick)> OnNavigate;
    std::function<void(bool ok)> OnLoaded;
    // A page asked for a window of its own, which the view does not open.
    std::function<void(const QUrl& url, bool byClick)> OnNewWindow;
    // A script of the page asked to close its window.
    std::function<void()> OnCloseRequested;
};

// Before the application object exists: the module can only be loaded late when it may share OpenGL contexts.
void PrepareBrowser();
// Before the first view; a second call for a scheme replaces its handler. The scheme's addresses read "scheme:/path",
// so that relative links resolve.
void RegisterWebScheme(const QByteArray& scheme, TSchemeHandler handler);
// The address of an item of a scheme: a name with backslashes or slashes, and a fragment after "#".
QUrl WebSchemeAddress(const QString& scheme, const QString& name);
// Loads the module when needed. Throws EModuleError.
IWebView* CreateWebView(QWidget* parent);
bool IsBrowserLoaded();

// By the name's extension; what is unknown is sent as bytes.
QByteArray WebMimeType(const QString& name);
