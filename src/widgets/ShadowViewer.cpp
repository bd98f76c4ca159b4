#include "widgets/ShadowViewer.h"

#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"

#include <QEvent>

namespace {

constexpr int ShadowDepth = 2;
constexpr int TextMargin = 8;

class TShadowLayer : public TCustomControl
{
public:
    explicit TShadowLayer(QWidget* parent) : TCustomControl(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void Paint() override
    {
        constexpr int AlphaPerStep = 32;
        const int corner = Settings().FaceLiftStyle ? 16 : 2;
        for (int depth = 1; depth <= ShadowDepth; ++depth)
            Canvas().FillRoundRect(TRect::Bounds(depth, depth, width() - ShadowDepth, height() - ShadowDepth), corner,
                                   clBlack, AlphaPerStep);
    }
};

} // namespace

TShadowViewer::TShadowViewer(QWidget* parent)
    : TCustomControl(parent), BandColor(GetSchemeColor(SchemeColor::ViewerBand))
{
    // A click on a viewer is none on the screen below it.
    setAttribute(Qt::WA_NoMousePropagation);
    resize(40, 40);
    hide();
}

TShadowViewer::~TShadowViewer()
{
    // The layer belongs to the parent, which may be destroying its children just now.
    if (layer_) {
        layer_->hide();
        layer_->deleteLater();
    }
}

void TShadowViewer::ShowShadow()
{
    if (!ShadowEnabled || !parentWidget())
        return;
    if (!layer_)
        layer_ = new TShadowLayer(parentWidget());
    layer_->setGeometry(geometry().adjusted(0, 0, ShadowDepth, ShadowDepth));
    layer_->stackUnder(this);
    layer_->show();
}

void TShadowViewer::HideShadow()
{
    if (layer_)
        layer_->hide();
}

bool TShadowViewer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        if (!isHidden())
            ShowShadow();
        break;
    case QEvent::HideToParent:
        HideShadow();
        break;
    default:
        break;
    }
    return TCustomControl::event(event);
}

int TShadowViewer::HighestTop()
{
    return Settings().FaceLiftStyle ? GetLayoutMetric(LayoutMetric::VocaroPanelHeight) + ContentPanelTop : 0;
}

int TShadowViewer::HeightForText(int textHeight)
{
    return GetLayoutMetric(LayoutMetric::ViewerBandHeight) + textHeight + 2 * TextMargin;
}

TRect TShadowViewer::TextRect() const
{
    return TRect{0, GetLayoutMetric(LayoutMetric::ViewerBandHeight), width(), height()}.Inflated(-TextMargin,
                                                                                                 -TextMargin);
}

void TShadowViewer::ShowOnTop(const TRect& bounds)
{
    SetBounds(bounds);
    show();
    raise();
}

void TShadowViewer::Paint()
{
    if (NoPanelFrame)
        return;
    if (!Settings().FaceLiftStyle)
        DrawBarBox(Canvas(), ClientRect(), GetLayoutMetric(LayoutMetric::ViewerBandHeight),
                   GetSchemeColor(SchemeColor::ViewerFrame), GetSchemeColor(SchemeColor::ViewerFill), BandColor);
    else
        PaintRoundedPanel();
}

void TShadowViewer::PaintRoundedPanel()
{
    DrawRoundedPanel(Canvas(), ClientRect(),
                     GetLayoutMetric(LayoutMetric::ViewerBandHeight) + GetLayoutMetric(LayoutMetric::PanelHeaderExtra));
}
