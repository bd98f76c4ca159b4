// The editor's properties, its layout and its painting.
#include "exercises/editor/EditorW2.h"

#include "exercises/editor/EditorPainter.h"
#include "platform/core/Text.h"

#include <QPainter>
#include <QScrollBar>

#include <limits>

namespace {

constexpr QSize InitialSize{320, 240};
constexpr TColor BorderColor = RGB(160, 160, 160);

QScrollBar* CreateScrollBar(Qt::Orientation orientation, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setCursor(Qt::ArrowCursor);
    bar->hide();
    return bar;
}

// How far stacked accents and the letters of a fallback font may reach out of their line.
int Overhang(const TFont& font)
{
    return font.LineHeight() / 2;
}

} // namespace

double GetFontWidthScale(const TFont& font)
{
    return AverageCharWidth(font) / AverageCharWidth(TFont("Arial", 8));
}

TWideEditorControl::TWideEditorControl(QWidget* parent)
    : TCustomControl(parent), displayList_(std::make_unique<TDisplayList>(document_)),
      verticalBar_(CreateScrollBar(Qt::Vertical, this)), horizontalBar_(CreateScrollBar(Qt::Horizontal, this))
{
    resize(InitialSize);
    SetColor(clWhite);
    setCursor(TextCursor);
    setFocusPolicy(Qt::TabFocus); // a click takes the focus only where there is something to select
    setAttribute(Qt::WA_InputMethodEnabled);
    UpdateDefaultFormat();

    connect(verticalBar_, &QScrollBar::valueChanged, this, &TWideEditorControl::ScrollToY);
    connect(horizontalBar_, &QScrollBar::valueChanged, this, &TWideEditorControl::ScrollToX);
    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        caretLit_ = !caretLit_;
        QWidget::update(ToQRect(CaretRect()));
    });
}

TWideEditorControl::~TWideEditorControl() = default;

void TWideEditorControl::SetReadOnly(bool value)
{
    readOnly_ = value;
    setAttribute(Qt::WA_InputMethodEnabled, !value);
    ShowCaret();
    Invalidate();
}

void TWideEditorControl::SetDisplayOptions(TDisplayOptions value)
{
    if (std::exchange(displayOptions_, value) == value)
        return;
    CheckSpellingAll();
    RequestLayout();
}

void TWideEditorControl::SetFontOptions(TFontOptions value)
{
    SetLayoutProperty(fontOptions_, value);
}

void TWideEditorControl::SetMarkColors(const TMarkColors& value)
{
    markColors_ = value;
    Invalidate();
}

void TWideEditorControl::SetColor(TColor color)
{
    background_ = color;
    TCustomControl::SetColor(transparent_ ? clNone : color);
}

void TWideEditorControl::SetTransparent(bool value)
{
    transparent_ = value;
    SetColor(background_);
}

void TWideEditorControl::FontChanged()
{
    UpdateDefaultFormat();
    RequestLayout();
}

void TWideEditorControl::UpdateDefaultFormat()
{
    document_.DefaultFormat = {WideToAnsi(Font().Name), Font().Style, Font().Color, Font().Size()};
}

int TWideEditorControl::GetLineWidth() const
{
    if (Options.Has(eoSingleLine))
        return std::numeric_limits<int>::max();
    if (outputWidth_ != Unset)
        return outputWidth_;
    return TextArea().Width() - (rightMargin_ == Unset ? 0 : rightMargin_);
}

TLayoutSettings TWideEditorControl::LayoutSettings() const
{
    return {GetLineWidth(), Font(), displayOptions_, fontOptions_, internalLeading_, fontWidthScale_};
}

const TDisplayList& TWideEditorControl::DisplayList()
{
    if (layoutDue_ || laidOutSize_ != size())
        RelayoutAll();
    return *displayList_;
}

int TWideEditorControl::DocumentHeight()
{
    return DisplayList().Height();
}

TCharInfo TWideEditorControl::GetCharInfo(int pos)
{
    return DisplayList().CharGeometry(pos);
}

TTextHit TWideEditorControl::CharIndexAt(int x, int y, THitTest flags)
{
    return DisplayList().CharAt({x, y}, flags);
}

void TWideEditorControl::EndUpdate()
{
    updateCount_ = std::max(0, updateCount_ - 1);
    RequestLayout();
}

// While nobody can see it, the layout waits until it is asked for.
void TWideEditorControl::RequestLayout()
{
    layoutDue_ = true;
    if (isVisible() && updateCount_ == 0)
        RelayoutAll();
}

void TWideEditorControl::RelayoutAll()
{
    layoutDue_ = false;
    laidOutSize_ = size();
    displayList_->LayoutAll(LayoutSettings());
    // A scroll bar that comes or goes changes the room, and with that the need for the other one.
    for (int pass = 0; pass < 2 && ChooseScrollBars(); ++pass)
        displayList_->LayoutAll(LayoutSettings());
    MeasureCaret();
    UpdateScrollBars();
    Invalidate();
}

void TWideEditorControl::RelayoutFrom(TCharRange changed, int delta)
{
    if (layoutDue_ || updateCount_ > 0 || !isVisible() || displayList_->Settings() != LayoutSettings())
        return RequestLayout();
    const TRect band = displayList_->LayoutEdit(changed, delta);
    if (ChooseScrollBars())
        return RelayoutAll();
    MeasureCaret();
    UpdateScrollBars();
    RepaintBand(band.Top - Overhang(Font()), band.Bottom + Overhang(Font()));
}

void TWideEditorControl::RepaintBand(int top, int bottom)
{
    // Neither what shows through nor what a handler has drawn can be restored in part.
    if (Color() == clNone || OnPainted)
        return Invalidate();
    const TRect area = TextArea();
    const TRect band = TRect{area.Left, top, area.Right, bottom}.Offset(0, area.Top - offset_.Y).Intersected(area);
    Canvas().FillRect(band, Color());
    PaintWindow(band);
}

void TWideEditorControl::Paint()
{
    DisplayList();
    if (borderStyle_ == bsSingle)
        Canvas().FrameRect(ClientRect(), BorderColor);
    PaintWindow(TextArea());
    Notify(OnPainted);
}

void TWideEditorControl::PaintWindow(const TRect& area)
{
    if (area.IsEmpty())
        return;
    TCanvas& canvas = Canvas();
    const auto saved = canvas.Save();
    const TPoint origin = TextArea().TopLeft() - offset_;
    canvas.IntersectClip(area);
    canvas.Origin = canvas.Origin + origin;

    const TRect lines = area.Offset(-origin.X, -origin.Y).Inflated(0, Overhang(Font()));
    const auto selected = displayList_->RangeBands(CanSelect() ? Selection() : TCharRange{}, lines.Top, lines.Bottom);
    if (Color() == clNone) // only an opaque ground can be inverted
        for (const TRect& band : selected)
            canvas.FillRect(band, clWhite);
    PaintArea(canvas, lines, displayOptions_);
    for (const TRect& band : selected)
        canvas.InvertRect(band);
}

void TWideEditorControl::PaintArea(TCanvas& canvas, const TRect& area, TDisplayOptions options)
{
    TEditorPainter painter(canvas, *displayList_, options, markColors_);
    if (options.Has(doShowTiles))
        painter.PaintTiles(area);
    if (options.Has(doRightMargin) && (outputWidth_ != Unset || rightMargin_ != Unset)) {
        const int x = outputWidth_ != Unset ? outputWidth_ : TextArea().Width() - rightMargin_;
        canvas.FillRect({x, area.Top, x + 1, area.Bottom}, markColors_.RightMarginColor);
    }
    painter.PaintItems(area);
}

int TWideEditorControl::PaintTo(TCanvas& canvas, int left, int top, int width, int height)
{
    CheckSpellingAll();
    {
        const TScopedValue targetWidth(outputWidth_, width);
        displayList_->LayoutAll(LayoutSettings());
        layoutDue_ = false;
        laidOutSize_ = size();
        PaintArea(canvas, TRect::Bounds(left, top, width, height),
                  displayOptions_ - TDisplayOptions{doSoftHyphenMark, doZeroWidthSpace});
    }
    const int textHeight = displayList_->Height();
    if (isVisible())
        RequestLayout();
    return textHeight;
}

int TWideEditorControl::PaintTo(TCanvas& canvas, const TRect& rect)
{
    const auto saved = canvas.Save();
    canvas.Origin = canvas.Origin + rect.TopLeft();
    return PaintTo(canvas, 0, 0, rect.Width(), rect.Height());
}

// The caret and the text being composed lie over the retained picture, so blinking paints no text.
void TWideEditorControl::paintEvent(QPaintEvent* event)
{
    TCustomControl::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(ToQRect(TextArea()));
    if (!preedit_.isEmpty())
        PaintPreedit(painter);
    else if (caretLit_)
        painter.fillRect(ToQRect(CaretRect()), ToQColor(Font().Color));
}

void TWideEditorControl::PaintPreedit(QPainter& painter) const
{
    TCanvas canvas(painter);
    canvas.Font = Font();
    canvas.Font.Style.Include(FontStyle::Underline);
    canvas.TextBackground = background_;
    canvas.TextOut(CaretRect().Left, CaretRect().Top, preedit_);
}

void TWideEditorControl::resizeEvent(QResizeEvent*)
{
    RequestLayout();
}

void TWideEditorControl::showEvent(QShowEvent*)
{
    if (layoutDue_ || displayList_->Settings() != LayoutSettings())
        RelayoutAll();
}
