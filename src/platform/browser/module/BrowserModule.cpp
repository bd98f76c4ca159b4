// The browser module: views on one profile that keeps nothing on disk, with the program's own schemes.

#include "platform/browser/module/BrowserExports.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <exception>
#include <memory>

#define BROWSER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class TSchemeServer : public QWebEngineUrlSchemeHandler
{
public:
    TSchemeServer(TSchemeHandler handler, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), handler_(std::move(handler))
    {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        std::optional<TWebResource> resource;
        try {
            resource = handler_(job->requestUrl());
        } catch (const std::exception&) {
            resource.reset();
        }
        if (!resource) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(resource->Bytes);
        job->reply(resource->MimeType, buffer);
    }

private:
    TSchemeHandler handler_;
};

QWebEngineProfile* Profile()
{
    // Without a storage name the profile keeps its cache, cookies and history in memory only.
    static QWebEngineProfile* const profile = [] {
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made->settings()->setDefaultTextEncoding("windows-1252");
        return made;
    }();
    return profile;
}

class TView;

class TRequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    TRequestFilter(TView& view, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), view_(view) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    TView& view_;
};

QStringList& KnownSchemes();

class TPage : public QWebEnginePage
{
public:
    TPage(TView& view, QObject* parent) : QWebEnginePage(Profile(), parent), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    TView& view_;
};

class TView : public QWebEngineView, public IWebView
{
public:
    explicit TView(QWidget* parent) : QWebEngineView(parent)
    {
        auto* page = new TPage(*this, this);
        page->setUrlRequestInterceptor(new TRequestFilter(*this, page));
        connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (OnNewWindow)
                OnNewWindow(request.requestedUrl(), request.isUserInitiated() && IsJustUsed());
        });
        connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (OnLoaded)
                OnLoaded(ok);
        });
        connect(page, &QWebEnginePage::windowCloseRequested, this, [this] {
            if (OnCloseRequested)
                OnCloseRequested();
        });
        setPage(page);
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    // A script may follow a link as a click would; only one that comes right after the learner's own input counts
    // as a click.
    bool IsJustUsed() const { return lastInput_.isValid() && lastInput_.elapsed() < InputLifetimeMs; }

    QWidget* Widget() override { return this; }
    void Navigate(const QUrl& url) override { load(url); }
    void SetHtml(const QString& html) override { setHtml(html, QUrl("about:blank")); }
    QUrl Url() const override { return url(); }
    QString Title() const override { return title(); }

    void RunScript(const QString& script, std::function<void(const QVariant& result)> done) override
    {
        // The page answers the scripts still running when it goes, and it goes after the view: a view that is
        // being destroyed takes no answer.
        page()->runJavaScript(script,
                              [alive = std::weak_ptr<void>(alive_), done = std::move(done)](const QVariant& result) {
                                  if (!alive.expired() && done)
                                      done(result);
                              });
    }

protected:
    // The page's input goes to a child widget that the view makes when it needs one.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        return QWebEngineView::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchEnd:
            lastInput_.start();
            break;
        default:
            break;
        }
        return QWebEngineView::eventFilter(watched, event);
    }

private:
    static constexpr qint64 InputLifetimeMs = 1000;
    QElapsedTimer lastInput_;
    // Ends with the view's own part, before its page is destroyed.
    std::shared_ptr<void> alive_ = std::make_shared<bool>();
};

void TRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (view_.MayLoad && !view_.MayLoad(info.requestUrl()))
        info.block(true);
}

QStringList& KnownSchemes()
{
    static QStringList schemes{"http", "https", "file"};
    return schemes;
}

// An address of another scheme would go to whatever program the desktop has for it, so it is followed only where
// the owner takes it over.
bool TPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (url.scheme() == "about" || url.scheme() == "data")
        return true;
    if (view_.OnNavigate && !view_.OnNavigate(url, type == NavigationTypeLinkClicked && view_.IsJustUsed()))
        return false;
    return KnownSchemes().contains(url.scheme()) && QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace

BROWSER_EXPORT void BrowserStart(const TWebSchemes& schemes)
{
    for (const auto& [name, handler] : schemes) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Pages from the web may not load what a local scheme serves.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                        QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
        KnownSchemes().append(QString::fromLatin1(name));
    }
    for (const auto& [name, handler] : schemes)
        Profile()->installUrlSchemeHandler(name, new TSchemeServer(handler, Profile()));
}

BROWSER_EXPORT IWebView* BrowserCreateView(QWidget* parent)
{
    return new TView(parent);
}
