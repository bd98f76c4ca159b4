// Draws the laid-out text with the learner's answers, on the screen and on paper.
#include "exercises/text/VekCtrl.h"

#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/control/Tiles.h"

namespace {

constexpr int PictureCorner = 6;

TBitmap Grayed(TBitmap bitmap, bool gray)
{
    if (gray)
        GrayBitmap24(bitmap);
    return bitmap;
}

bool IsMarked(const TTextLayout& layout, const TDrawnText& text)
{
    const int mark = IndexAt(layout.MarkWords, text.Rect.TopLeft());
    return mark != NoItem && layout.MarkWords[mark].Marked;
}

} // namespace

void TVekControl::Paint()
{
    EnsureLayout();
    TCanvas& canvas = Canvas();
    PaintMarks(canvas);
    PaintTexts(canvas);
    PaintImages(canvas);
    PaintCheckBoxes(canvas);
    canvas.Font = Font();
    if (IsTypedMode(Mode)) {
        for (int gap = 0; gap < std::ssize(layout_.Gaps); ++gap)
            PaintTypedGap(canvas, gap);
    }
    if (IsTileMode(Mode))
        PaintTiles(canvas);
    if (!IsPaintingCopy())
        PaintSpeechIcons(canvas);

    MarkOverflow(layout_.Bounds.United(tileArea_), OverflowSource::Text);
}

// In the blink's other phase, what was chosen wrongly looks unchosen, and what was missed disappears.
bool TVekControl::IsBlinking(bool flagged, bool wrong) const
{
    return errorBlinkOn_ && flagged && wrong && !IsPaintingCopy();
}

bool TVekControl::IsErased(const TMarkWordPosition& mark) const
{
    return IsBlinking(mark.Flagged, mark.IsTarget && !mark.Marked);
}

// On paper the text is a sheet to work on: the learner's marks stay off it, and only a text that is all right shows
// the phrases that were to be marked.
void TVekControl::PaintMarks(TCanvas& canvas) const
{
    const bool printsSolution = IsPaintingCopy() && State().Has(ControlState::AllRight);
    for (const TMarkWordPosition& mark : layout_.MarkWords) {
        const bool shown = IsPaintingCopy() ? printsSolution && mark.IsTarget
                                            : mark.Marked && !IsBlinking(mark.Flagged, !mark.IsTarget);
        if (shown)
            canvas.FillRect(mark.Rect, GetSchemeColor(SchemeColor::MarkHighlight));
    }
}

void TVekControl::PaintTexts(TCanvas& canvas) const
{
    const auto saved = canvas.Save();
    for (const TMarkWordPosition& mark : layout_.MarkWords) {
        if (IsErased(mark))
            canvas.ExcludeClip(mark.Rect);
    }
    for (const TDrawnText& text : layout_.Texts) {
        canvas.Font = text.Font;
        if (text.Micro != NoItem && layout_.Micros[text.Micro].Done)
            canvas.Font.Color = layout_.Micros[text.Micro].Result ? clGreen : clMaroon;
        // Light grey could not be read on the highlight.
        canvas.Font.Color = IsGrayed() && IsMarked(layout_, text) ? clGray : Ink(canvas.Font.Color);
        UniCanvasTextOut(canvas, text.Rect.Left, text.Rect.Top, text.Text);
    }
}

void TVekControl::PaintImages(TCanvas& canvas) const
{
    for (const TDrawnImage& image : layout_.Images) {
        if (image.Premultiplied)
            canvas.DrawPremultiplied(image.Rect.Left, image.Rect.Top, image.Bitmap);
        else
            canvas.Draw(image.Rect.Left, image.Rect.Top, Grayed(image.Bitmap, image.IsPicture && IsGrayed()));
    }
    for (const TDrawnBullet& bullet : layout_.Bullets)
        DrawBullet(canvas, bullet.Rect, Ink(bullet.Color));
    for (const TRect& slot : layout_.BlankSlots)
        DrawTileFrame(canvas, slot, ButtonState::Pressed);
}

void TVekControl::PaintCheckBoxes(TCanvas& canvas) const
{
    const int inset = (GetLayoutMetric(LayoutMetric::CheckBoxSize) - GetLayoutMetric(LayoutMetric::CheckMarkSize)) / 2;
    for (const TCheckBox& box : layout_.CheckBoxes) {
        const bool blinking = IsBlinking(box.Flagged && box.GroupAnswered, box.Checked != box.IsCorrect);
        if (blinking && !box.Checked)
            continue;
        DrawButtonFrame(canvas, box.Rect, ButtonState::Flat, {clSilver, clWhite, clGray});
        if (box.Checked && !blinking)
            canvas.FillRect(box.Rect.Inflated(-inset, -inset), Ink(GetSchemeColor(SchemeColor::AnswerText)));
    }
}

void TVekControl::PaintTypedGap(TCanvas& canvas, int index) const
{
    const TGapPos& gap = layout_.Gaps[index];
    const TColor face = GetSchemeColor(CycleChoices ? SchemeColor::Background : SchemeColor::TileFace);
    DrawButtonFrame(canvas, gap.Rect, ButtonState::Flat, {GetSchemeColor(SchemeColor::TileFrame), face});
    if (index == currentGap_ && !IsPaintingCopy())
        return;

    const auto saved = canvas.Save();
    canvas.IntersectClip(gap.Rect.Inflated(-1, 0));
    if (const auto errors = errors_.find(index); errors != errors_.end() && IsBlinking(gap.CheckedWrong, true)) {
        for (int error = 0; error < std::ssize(errors->second.Positions); ++error)
            canvas.ExcludeClip(ErrorRect({index, error}));
    }
    canvas.Font.Color = Ink(GetSchemeColor(SchemeColor::AnswerText));
    const TPoint origin = EntryOrigin(gap);
    UniCanvasTextOut(canvas, origin.X, origin.Y, index == currentGap_ ? EditorText() : gap.Entry);
}

void TVekControl::PaintTiles(TCanvas& canvas) const
{
    for (const TGapPos& gap : layout_.Gaps)
        DrawTileFrame(canvas, gap.Rect, ButtonState::Pressed);
    for (const TTile& tile : tiles_) {
        const bool isFree = tile.Gap == NoItem;
        const bool isAway = tile.Flight && tile.Flight->isVisible() && !IsPaintingCopy();
        if (!isAway && !(isFree && State().Has(ControlState::FreeTilesHidden)))
            PaintTile(canvas, tile, PlaceOf(tile), isFree || Settings().FaceLiftStyle);
    }
}

void TVekControl::PaintTile(TCanvas& canvas, const TTile& tile, const TRect& rect, bool raised) const
{
    const auto saved = canvas.Save();
    DrawTileFrame(canvas, rect, raised ? ButtonState::Raised : ButtonState::Flat);
    if (Mode == TVekControlMode::PictureChoice) {
        canvas.IntersectClip(rect.Inflated(-1, -1), PictureCorner);
        canvas.Draw(rect.Left + 1, rect.Top + 1, Grayed(layout_.TilePictures[tile.OwnGap], IsGrayed()));
    } else {
        canvas.Font = Font();
        canvas.Font.Color = Ink(canvas.Font.Color);
        DrawTileText(canvas, rect, tile.Text);
    }
}

TBitmap TVekControl::TileBitmap(const TTile& tile) const
{
    TBitmap bitmap = BlankTileBitmap(layout_.CellSize);
    TCanvas canvas(bitmap);
    PaintTile(canvas, tile, TRect::Bounds({}, layout_.CellSize), true);
    return bitmap;
}

void TVekControl::PaintSpeechIcons(TCanvas& canvas) const
{
    if (activeMicro_ != NoItem && !SpeechInput)
        DrawIcon(canvas, layout_.Micros[activeMicro_].Rect.TopLeft(), SharedImage::Mike18);
    else if (activeMicro_ != NoItem && IsTileMode(Mode) && IsMicroOpen(activeMicro_))
        DrawIcon(canvas, layout_.Micros[activeMicro_].Rect.TopLeft() + TPoint{3, 2}, SharedImage::Mike16);
    if (selectedItem_ != NoItem && itemState_ != TItemState::None && itemTicks_ % 2 == 0)
        DrawIcon(canvas, layout_.Items[selectedItem_].TopLeft(),
                 itemState_ == TItemState::Tentative ? SharedImage::ItemTentative : SharedImage::ItemConfirmed);
}
