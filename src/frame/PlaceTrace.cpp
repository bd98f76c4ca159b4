#include "frame/PlaceTrace.h"

#include "base/DebugIF.h"
#include "exercises/text/VekCtrl.h"
#include "plan/window/FilterPane.h"
#include "plan/window/PlanTreeView.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/gui/QtConvert.h"
#include "widgets/NavBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

void TracePlace(QWidget& window, const QWidget& owner, const QString& name, const TRect& rect)
{
    const QPoint topLeft = owner.mapTo(&window, QPoint(rect.Left, rect.Top));
    TracePoint(
        Format("Place %s at %d,%d %dx%d", name, topLeft.x(), topLeft.y(), rect.Width(), rect.Height()).toStdString());
}

// The classes have no meta-object of their own, which findChildren would need to tell them apart.
template <class Widget>
std::vector<Widget*> ShownIn(QWidget& window)
{
    std::vector<Widget*> shown;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->window() == &window && widget->isVisible())
            shown.push_back(widget);
    return shown;
}

// The focused row of the tree, beside its caption: a click there moves the keys into the tree and opens nothing.
void TracePlanRow(QWidget& window, TPlanTreeView& tree)
{
    const TPlanNode* node = tree.Model().NodeAt(tree.currentIndex());
    const QRect caption = tree.FocusedCaptionRect();
    const QRect beside(caption.right() + 1, caption.top(), tree.viewport()->width() - caption.right() - 1,
                       caption.height());
    if (node && caption.isValid() && beside.width() > 0)
        TracePlace(window, *tree.viewport(), Format("row %d", node->ID()), FromQRect(beside));
}

} // namespace

void TracePlaces(QWidget& window)
{
    if (!CheckPointProc)
        return;
    for (TNavBar* bar : ShownIn<TNavBar>(window))
        for (const TNavBarItem& item : bar->Items())
            if (item.Visible && item.Enabled && !item.Separator && !item.DisplayRect.IsEmpty())
                TracePlace(window, *bar, Format("item %d", int(item.ID)), item.DisplayRect);
    for (TFilterPane* pane : ShownIn<TFilterPane>(window))
        for (const auto& [branch, rect] : pane->ChoosableRows())
            TracePlace(window, *pane, Format("branch %d", branch), rect);
    for (TPlanTreeView* tree : ShownIn<TPlanTreeView>(window))
        TracePlanRow(window, *tree);
    for (TVekControl* text : ShownIn<TVekControl>(window))
        for (const TTextPlace& icon : text->Layout().Icons)
            TracePlace(window, *text, "icon " + icon.Text, icon.Rect);
    // Such as the captions of a folder's entries and the choices of a screen.
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->window() == &window && widget->isVisible() && widget->isEnabled() &&
            !widget->accessibleName().isEmpty())
            TracePlace(window, *widget, "name " + widget->accessibleName(), FromQRect(widget->rect()));
}

TInputPlaceTrace::TInputPlaceTrace(QWidget& owner, std::function<bool()> isSettled)
    : owner_(owner), isSettled_(std::move(isSettled))
{
    if (CheckPointProc)
        QCoreApplication::instance()->installEventFilter(this);
}

// The release of a button or key comes after what its press did, and one that reaches several widgets is told once.
bool TInputPlaceTrace::eventFilter(QObject*, QEvent* event)
{
    const bool isInput = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (isInput && !std::exchange(posted_, true))
        QTimer::singleShot(0, this, [this] { TellAgain(); });
    return false;
}

void TInputPlaceTrace::TellAgain()
{
    posted_ = false;
    if (!isSettled_())
        return;
    TracePlaces(*owner_.window());
    TracePoint("Places again");
}

TMenuPlaceTrace::TMenuPlaceTrace()
{
    if (CheckPointProc)
        QCoreApplication::instance()->installEventFilter(this);
}

bool TMenuPlaceTrace::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        const QRect item = menu->actionGeometry(action);
        if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !item.isEmpty()) {
            const QPoint topLeft = menu->mapToGlobal(item.topLeft());
            TracePoint(Format("Place menu %s at %d,%d %dx%d", WithoutMnemonics(action->text()), topLeft.x(),
                              topLeft.y(), item.width(), item.height())
                           .toStdString());
        }
    }
    return false;
}
