#include "frame/PlaceTrace.h"

#include "base/DebugIF.h"
#include "exercises/text/VekCtrl.h"
#include "platform/core/Format.h"
#include "widgets/NavBar.h"

#include <QWidget>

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

} // namespace

void TracePlaces(QWidget& window)
{
    if (!CheckPointProc)
        return;
    for (TNavBar* bar : ShownIn<TNavBar>(window))
        for (const TNavBarItem& item : bar->Items())
            if (item.Visible && item.Enabled && !item.Separator && !item.DisplayRect.IsEmpty())
                TracePlace(window, *bar, Format("item %d", int(item.ID)), item.DisplayRect);
    for (TVekControl* text : ShownIn<TVekControl>(window))
        for (const TTextPlace& icon : text->Layout().Icons)
            TracePlace(window, *text, "icon " + icon.Text, icon.Rect);
}
