#include "frame/help/BrowserWindow.h"

#include "base/program/FrameState.h"
#include "frame/help/HelpSystem.h"
#include "frame/help/HelpTopics.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/browser/WebView.h"
#include "platform/gui/QtConvert.h"
#include "widgets/services/Documents.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include <memory>

namespace {

constexpr QSize BrowserSize{1024, 768};

std::unique_ptr<TBrowserWindow>& BrowserForm()
{
    static std::unique_ptr<TBrowserWindow> window;
    return window;
}

std::unique_ptr<TBrowserWindow>& HelpForm()
{
    static std::unique_ptr<TBrowserWindow> window;
    return window;
}

} // namespace

TBrowserWindow::TBrowserWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &QWidget::close);
}

void TBrowserWindow::SetClosesOnEscape(bool closes)
{
    escape_->setEnabled(closes);
}

IWebView* TBrowserWindow::EnsureView()
{
    if (view_)
        return view_;
    view_ = AddWindowView(*this, "Browser");
    if (!view_)
        return nullptr;
    // A help page's "mailto:" and the like go to the desktop; its web links stay here.
    view_->OnNavigate = [](const QUrl& url, bool byClick) {
        if (byClick && url.scheme() == "mailto")
            OpenDocument(url.toString());
        return MayShowHelpPage(url);
    };
    view_->OnNewWindow = [this](const QUrl& url, bool) { view_->Navigate(url); };
    return view_;
}

void TBrowserWindow::ShowDocument(const QString& text, bool asHtml)
{
    IWebView* view = EnsureView();
    if (!view)
        return;
    ShowInFront();
    if (asHtml)
        view->SetHtml(text);
    else
        view->Navigate(QUrl::fromUserInput(text));
}

void TBrowserWindow::ShowAddress(const QUrl& address)
{
    if (IWebView* view = EnsureView()) {
        ShowInFront();
        view->Navigate(address);
    }
}

void TBrowserWindow::ShowInFront()
{
    if (!isVisible()) {
        const TRect area = FromQRect((screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry());
        resize(ToQSize(FittedInWorkArea(FromQSize(size()), area)));
        move(ToQPoint(CenteredInWorkArea(FromQSize(size()), std::nullopt, area)));
    }
    show();
    raise();
    activateWindow();
}

void TBrowserWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (view_ && event->isAccepted())
        view_->Navigate(QUrl("about:blank"));
}

TBrowserWindow& GetBrowserForm()
{
    if (!BrowserForm()) {
        BrowserForm() = std::make_unique<TBrowserWindow>();
        BrowserForm()->setWindowTitle(FrameState().AppTitle);
        BrowserForm()->resize(BrowserSize);
    }
    return *BrowserForm();
}

TBrowserWindow* HelpWindow()
{
    return HelpForm().get();
}

TBrowserWindow& GetHelpWindow()
{
    if (!HelpForm()) {
        HelpForm() = std::make_unique<TBrowserWindow>();
        HelpForm()->setWindowTitle(FrameState().AppTitle);
        HelpForm()->SetClosesOnEscape(true);
    }
    return *HelpForm();
}

// Both stay on top of the Player's other windows, the exit page among them.
void HideBrowserWindows()
{
    for (const auto& window : {BrowserForm().get(), HelpForm().get()})
        if (window)
            window->hide();
}

void CloseBrowserWindows()
{
    BrowserForm().reset();
    HelpForm().reset();
}
