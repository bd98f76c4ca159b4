#include "frame/magazine/Netzine.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/course/PrjIF.h"
#include "frame/help/HelpSystem.h"
#include "frame/layout/WindowPlacement.h"
#include "frame/magazine/BagProtocol.h"
#include "platform/browser/WebView.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/QtConvert.h"
#include "widgets/services/Documents.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr QSize ClientSize{680, 720};

// What the learner can reach with Tab; hidden and disabled elements are passed over.
constexpr char FocusSoleChoiceScript[] =
    "(function() {"
    " if (document.activeElement && document.activeElement !== document.body) return;"
    " var choices = Array.prototype.filter.call(document.querySelectorAll("
    "  'a[href], area[href], button, input, select, textarea, [tabindex]'),"
    "  function(e) { return !e.disabled && e.type !== 'hidden' && e.tabIndex >= 0 && e.getClientRects().length > 0; });"
    " if (choices.length !== 1) return;"
    " var choice = choices[0];"
    " choice.focus();"
    // Tab past it, or a click beside it, would leave the page with nothing that Return chooses.
    " choice.addEventListener('blur', function() {"
    "  setTimeout(function() {"
    "   if (!document.activeElement || document.activeElement === document.body) choice.focus();"
    "  }, 0);"
    " });"
    "})()";

bool IsWebLink(const QUrl& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

// The page takes a focus that comes by Tab for Tab into it, and focuses its first or last link, which Return would then
// follow. The learner's Tab stays inside the page, as the window holds nothing else to go to: such a focus comes from
// the window itself, when a dialog is shown, or when it activates, or when the view replaces the widget that held the
// page's focus. The page gets it as a focus of no particular kind.
class TPageFocusFilter : public QObject
{
public:
    TPageFocusFilter(QWidget& view, QObject* parent) : QObject(parent), view_(&view) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType() || !view_)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = static_cast<QWidget*>(watched);
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) ||
            (widget != view_ && !view_->isAncestorOf(widget)))
            return false;
        // A dialog that is shown sends it before its window is active, to a widget that has no focus yet.
        if (widget->hasFocus()) {
            QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(widget, &focus);
        }
        return true;
    }

private:
    QPointer<QWidget> view_;
};

} // namespace

TNetzineForm::TNetzineForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle("Netzine");
    setSizeGripEnabled(true);
    resize(ClientSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    // Also while the page has the focus, which keeps the keys that reach it.
    auto* escape = new QShortcut(Qt::Key_Escape, this, this, &QDialog::reject, Qt::WidgetWithChildrenShortcut);
    escape->setAutoRepeat(false);
}

IWebView* TNetzineForm::EnsureView()
{
    if (view_)
        return view_;
    view_ = AddWindowView(*this, "Netzine");
    if (!view_)
        return nullptr;
    view_->MayLoad = [](const QUrl& url) { return IsBagAddress(url) || url.scheme() == "data"; };
    view_->OnNavigate = [this](const QUrl& url, bool) { return FollowLink(url); };
    view_->OnLoaded = [this, traced = std::move(view_->OnLoaded)](bool ok) {
        if (traced)
            traced(ok);
        if (ok && FocusesSoleChoice)
            view_->RunScript(FocusSoleChoiceScript, {});
    };
    view_->OnNewWindow = [this](const QUrl& url, bool) {
        if (IsWebLink(url))
            OpenDocument(url.toString());
        if (CloseOnNewWindow)
            close();
    };
    new TPageFocusFilter(*view_->Widget(), this);
    view_->Widget()->setFocus();
    return view_;
}

// The magazine's own pages stay in the window; the web opens in the learner's browser.
bool TNetzineForm::FollowLink(const QUrl& url)
{
    if (IsBagAddress(url))
        return true;
    if (IsWebLink(url))
        OpenDocument(url.toString());
    return false;
}

void TNetzineForm::SetDocument(const QString& name)
{
    if (name == document_)
        return;
    if (IWebView* view = EnsureView()) {
        document_ = name;
        view->Navigate(name.isEmpty() ? QUrl("about:blank") : BagAddress(name));
    }
}

// Centred on the window that opens it, also when it is taller than that window, and cut down to a small screen.
void TNetzineForm::PlaceOnScreen()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const TRect area = FromQRect((screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry());
    resize(ToQSize(FittedInWorkArea(FromQSize(size()), area)));
    move(ToQPoint(CenteredInWorkArea(FromQSize(size()),
                                     owner ? std::optional(FromQRect(owner->frameGeometry())) : std::nullopt, area)));
}

void TNetzineForm::ShowDocument(const QString& caption, const QString& document)
{
    setWindowTitle(caption);
    SetDocument(document);
    if (!view_)
        return;
    if (!isVisible()) {
        // A window of ours that stays on top would hide the page that the learner has just asked for.
        setWindowFlag(Qt::WindowStaysOnTopHint, AnotherWindowStaysOnTop(*this));
        PlaceOnScreen();
    }
    show();
    raise();
    activateWindow();
}

void ShowExitPage()
{
    TNetzineForm window;
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(FrameState().AppTitle);
    window.setSizeGripEnabled(false);
    window.setFixedSize(Settings().ExitPageWidth, Settings().ExitPageHeight);
    window.CloseOnNewWindow = true;
    window.FocusesSoleChoice = true;
    window.SetDocument(
        QString("%1#%2").arg(Settings().ExitPage).arg(LanguageNumber(ProjectInterface().GetTranslationLanguage())));
    if (!window.View())
        return;
    window.PlaceOnScreen();
    window.exec();
}
