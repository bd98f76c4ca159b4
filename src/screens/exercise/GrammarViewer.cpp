#include "screens/exercise/GrammarViewer.h"

#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/MessageLog.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/TextIF.h"
#include "exercises/editor/EditorW2.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "screens/exercise/ExercisePicture.h"

namespace {

constexpr int DefaultPopupWidth = 288;
constexpr int Margin = 8;
constexpr int BodyGap = 5;
constexpr int ClassicHeadMargin = 7;
constexpr int ShadowDepth = 2;
constexpr int FaceLiftHeadFontSize = 9;
constexpr TColor PrintedHeaderColor = RGB(240, 240, 240);
constexpr TRect PopupPadding{12, 4, 12, 6};

TWideEditorControl* CreateEditor(QWidget* parent, TColor textColor)
{
    auto* editor = new TWideEditorControl(parent);
    TFont font = GetFont(FontId::GrammarText);
    if (textColor != clNone)
        font.Color = textColor;
    editor->SetFont(font);
    editor->SetReadOnly(true);
    editor->SetBorderStyle(bsNone);
    editor->SetTransparent(Settings().FaceLiftStyle);
    editor->SetFontOptions({foUseDefaultFontName, foUseDefaultFontSize, foUseDefaultMarkupColor});
    editor->TextCursor = Qt::ArrowCursor;
    editor->setFocusPolicy(Qt::NoFocus);
    return editor;
}

// Returns the height that the editor has taken.
int FitToText(TWideEditorControl& editor, TPoint position, int width)
{
    editor.SetBounds(TRect::Bounds(position, {width, 1}));
    editor.resize(width, editor.DocumentHeight());
    return editor.height();
}

} // namespace

TGrammarViewer::TGrammarViewer(QWidget* parent)
    : TCustomControl(parent), headEditor_(CreateEditor(this, GetSchemeColor(SchemeColor::HeadingText))),
      bodyEditor_(CreateEditor(this, clNone))
{
    hide();
    headEditor_->SetColor(GetSchemeColor(SchemeColor::GrammarHeader));
    bodyEditor_->SetColor(GetSchemeColor(SchemeColor::GrammarFill));
    bodyEditor_->SetHyperlinkColor(GetSchemeColor(SchemeColor::Hyperlink));
    if (FrameState().ThaiTranslation)
        bodyEditor_->SetFontWidthScale(GetFontWidthScale(bodyEditor_->Font()));
    bodyEditor_->OnTargetSelect = [this](unsigned textID) { OnLink(int(textID)); };
}

void TGrammarViewer::LoadGrammar(int textID, TLanguage language, TSize size, TGrammarLook look)
{
    const TStoredText text = TextpoolInterface().GetTextEx(textID, language);
    TMemoryStream stream(text.Bytes);
    bodyEditor_->LoadFromStream(&stream, true);
    SplitOffHeadline();

    const bool fitsText = size.IsEmpty();
    const TRect padding = fitsText && look.Padded ? PopupPadding : TRect{};
    if (fitsText)
        size.Width = (text.DefaultSize.Width > 0 ? text.DefaultSize.Width : DefaultPopupWidth) + 2 * padding.Left;
    const int bodyHeight = PlaceEditors(size.Width, padding.Left, padding.Top);
    if (fitsText)
        size.Height = headerHeight_ + bodyHeight + 2 * Margin + padding.Bottom;

    const int available = size.Height - Margin - headerHeight_;
    bodyEditor_->resize(bodyEditor_->width(), std::clamp(available, 0, bodyHeight));
    overflow_ = bodyHeight > available && !Baggage().Tagged;
    if (overflow_)
        LogMessage(Format("Grammar: %d | %d", bodyHeight, available), textID, LogKind::Warning);

    shadowDepth_ = look.Shadowed ? ShadowDepth : 0;
    resize(size.Width + shadowDepth_, size.Height + shadowDepth_);
    Invalidate();
}

void TGrammarViewer::SplitOffHeadline()
{
    const QLatin1String emptyLine("\r\r");
    const int length = int(bodyEditor_->Document().Text().indexOf(emptyLine));
    if (length < 0) {
        headEditor_->SetText("?");
        return;
    }
    TMemoryStream headline;
    bodyEditor_->SaveToStream(headline, 0, length);
    headline.SetPosition(0);
    headEditor_->LoadFromStream(&headline);
    bodyEditor_->DeleteText(length + int(emptyLine.size()), 0);

    headEditor_->SelectAll();
    headEditor_->SetSelColor(headEditor_->Font().Color);
    if (Settings().FaceLiftStyle) {
        headEditor_->SetFontOptions(foUseDefaultFontName);
        headEditor_->SetSelFontSize(FaceLiftHeadFontSize);
        headEditor_->SetSelStyle(FontStyle::Bold, false);
    }
    headEditor_->ResetSelection();
}

int TGrammarViewer::PlaceEditors(int width, int sidePad, int topPad)
{
    const int left = sidePad + Margin;
    const int innerWidth = width - 2 * left;
    const int headTop = GetLayoutMetric(LayoutMetric::GrammarHeadTop) + topPad;
    const int headHeight = FitToText(*headEditor_, {left, headTop}, innerWidth);
    if (Settings().FaceLiftStyle)
        headerHeight_ = headTop + headHeight + GetLayoutMetric(LayoutMetric::GrammarHeadBottomMargin);
    else
        headerHeight_ = std::max(GetLayoutMetric(LayoutMetric::GrammarMinHeaderHeight), headHeight + ClassicHeadMargin);
    return FitToText(*bodyEditor_, {left, headerHeight_ + BodyGap}, innerWidth);
}

QString TGrammarViewer::Headline() const
{
    return headEditor_->Text();
}

int TGrammarViewer::GetTextBottom() const
{
    return bodyEditor_->y() + bodyEditor_->DocumentHeight() + Margin;
}

// The texts paint without their background, so the box shows through them.
void TGrammarViewer::PrintTo(TCanvas& canvas, TPoint at)
{
    PaintTo(canvas, at.X, at.Y);
    for (TWideEditorControl* editor : {headEditor_, bodyEditor_})
        editor->PaintTo(canvas, editor->BoundsRect().Offset(at.X, at.Y));
}

void TGrammarViewer::SetMarked(bool marked)
{
    marked_ = marked;
    Invalidate();
}

void TGrammarViewer::Paint()
{
    TCanvas& canvas = Canvas();
    if (IsPaintingCopy()) {
        DrawBarBox(canvas, ClientRect(), headerHeight_, clNone, clNone, PrintedHeaderColor);
        return;
    }
    const TRect box{0, 0, width() - shadowDepth_, height() - shadowDepth_};
    if (Settings().FaceLiftStyle) {
        DrawRoundedPanel(canvas, box, GetLayoutMetric(LayoutMetric::PanelHeaderExtra) + headerHeight_);
        if (overflow_)
            canvas.FrameRect(box, clRed);
        return;
    }
    if (shadowDepth_ > 0)
        DrawShadowedBox(canvas, box, shadowDepth_, GetSchemeColor(SchemeColor::GrammarFill));
    DrawBarBox(canvas, box, headerHeight_, marked_ ? OverlapColor : GetSchemeColor(SchemeColor::GrammarFrame),
               GetSchemeColor(SchemeColor::GrammarFill), GetSchemeColor(SchemeColor::GrammarHeader));
}
