#include "widgets/ListLabel.h"

#include "base/graphics/TextOutput.h"
#include "platform/gui/Mouse.h"
#include "widgets/HintWindows.h"

void TListLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    setAccessibleName(DisplayText());
    Invalidate();
}

QString TListLabel::DisplayText() const
{
    return KeepBar && !BoldFirstItem ? caption_ : QString(caption_).replace(u'|', u',');
}

qsizetype TListLabel::BoldLength() const
{
    if (!BoldFirstItem || !isEnabled())
        return 0;
    const qsizetype bar = caption_.indexOf(u'|');
    return bar < 0 ? caption_.size() : bar;
}

TFont TListLabel::BoldFont() const
{
    TFont font = Font();
    font.Style.Include(FontStyle::Bold);
    return font;
}

TSize TListLabel::TextSize() const
{
    const QString text = DisplayText();
    if (Format.Has(TextFormat::WordBreak)) {
        TCanvas canvas;
        canvas.Font = Font();
        return UniMeasureText(canvas, text, width(), Format);
    }
    const TSize bold = UniGetTextExtent(BoldFont(), text.left(BoldLength()));
    const TSize plain = UniGetTextExtent(Font(), text.mid(BoldLength()));
    return {bold.Width + plain.Width, std::max({bold.Height, plain.Height, Font().LineHeight()})};
}

void TListLabel::Paint()
{
    TCanvas& canvas = Canvas();
    const TTextFormat format = Format.Has(TextFormat::WordBreak)
                                   ? Format
                                   : Format | TTextFormat{TextFormat::SingleLine, TextFormat::EndEllipsis};
    const QString text = DisplayText();
    TRect rect = ClientRect();
    if (!isEnabled()) {
        canvas.Font.Color = clWhite;
        UniDrawText(canvas, text, rect.Offset(1, 1), format);
        canvas.Font.Color = clGray;
    } else if (const QString bold = text.left(BoldLength()); !bold.isEmpty()) {
        canvas.Font = BoldFont();
        UniDrawText(canvas, bold, rect, format);
        rect.Left += UniCanvasTextWidth(canvas, bold);
        canvas.Font = Font();
        canvas.Font.Style.Exclude(FontStyle::Bold);
    }
    if (!rect.IsEmpty())
        UniDrawText(canvas, text.mid(BoldLength()), rect, format);
}

bool TListLabel::event(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        Invalidate();
    if (event->type() != QEvent::ToolTip || !HintAsTooltip)
        return TCustomControl::event(event);
    if (TextSize().Width > width())
        ShowTextTooltip(*this, {-3, -3}, DisplayText());
    return true;
}

void TListLabel::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(bool(OnClick));
}

void TListLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnClick && IsClick(*this, *event))
        OnClick();
}
