#include "widgets/RadioButtonEx.h"

#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "platform/gui/Mouse.h"
#include "widgets/HintWindows.h"

namespace {

constexpr int CaptionLeft = 20;

} // namespace

TRadioButtonEx::TRadioButtonEx(QWidget* parent) : TCustomControl(parent)
{
    SetFont(GetFont(FontId::ExerciseText));
}

TSize TRadioButtonEx::NeededSize() const
{
    const TSize text = UniGetTextExtent(Font(), caption_);
    return {CaptionLeft + text.Width, std::max(text.Height, GetLayoutMetric(LayoutMetric::CheckBoxSize) + 2)};
}

void TRadioButtonEx::SetCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(caption);
    if (AutoSize)
        resize(ToQSize(NeededSize()));
    Invalidate();
}

void TRadioButtonEx::SetChecked(bool checked)
{
    if (ReadOnly || std::exchange(checked_, checked) == checked)
        return;
    Invalidate();
    if (!checked || Group == NoGroup || !parent())
        return;
    for (QObject* sibling : parent()->children()) {
        auto* button = dynamic_cast<TRadioButtonEx*>(sibling);
        if (button && button != this && button->Group == Group)
            button->SetChecked(false);
    }
}

void TRadioButtonEx::Paint()
{
    TCanvas& canvas = Canvas();
    const int size = GetLayoutMetric(LayoutMetric::CheckBoxSize);
    const TRect box = TRect::Bounds(0, (height() - size) / 2, size, size);
    DrawButtonFrame(canvas, box, ButtonState::Raised,
                    {clGray, isEnabled() ? clWhite : GetSchemeColor(SchemeColor::Background), clSilver});
    if (checked_)
        canvas.FillRect(GetCheckMarkRect(box.Left, box.Top),
                        isEnabled() ? GetSchemeColor(SchemeColor::AnswerText) : clSilver);
    if (!isEnabled())
        canvas.Font.Color = clSilver;
    UniDrawText(canvas, caption_, {CaptionLeft, 0, width(), height()},
                {TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis});
}

bool TRadioButtonEx::event(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        Invalidate();
    if (event->type() != QEvent::ToolTip)
        return TCustomControl::event(event);
    if (NeededSize().Width > width())
        ShowTextTooltip(*this, {CaptionLeft - 3, -3}, caption_);
    return true;
}

void TRadioButtonEx::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TRadioButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (ReadOnly || !IsClick(*this, *event))
        return;
    SetChecked(!AllowUnchecking || !checked_);
    if (OnClick)
        OnClick();
}
