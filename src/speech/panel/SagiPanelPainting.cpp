// Painting the panel: its ground, rating, bars, words and markup.
#include "speech/panel/SagiPanel.h"

#include "base/graphics/Colors.h"
#include "base/images/ImageMod.h"
#include "base/images/SchemeColoring.h"
#include "base/program/CourseSettings.h"
#include "base/style/FontDefs.h"
#include "platform/core/Format.h"
#include "speech/panel/SagiPanelLook.h"

#include <algorithm>

namespace {

constexpr int BarCapHeight = 2;
// How much lighter a face-lift bar is at its cap than at its foot, and how much lighter words stand back.
constexpr int BarLightening = 60;
constexpr int DimLightening = 120;
constexpr int MarkupLightnessStep = 14;
constexpr int GuideLineSpacing = 2;

RatingImage RatingOf(ScoreClass score)
{
    return RatingImage(int(score));
}

constexpr int FaintAlpha = 60;
constexpr int OpaqueAlpha = 255;
constexpr int FaintBarAlpha = 90;

} // namespace

using namespace sagi_panel;

void TSagiPanel::Paint()
{
    TCanvas& canvas = Canvas();
    DrawGround(canvas);
    DrawGuideLines(canvas);
    DrawRating(canvas);
    if (RepeatMode)
        DrawHistory(canvas);
    DrawBars(canvas);
    DrawWords(canvas);
    DrawMarkup(canvas);
    if (!Settings().FaceLiftStyle) {
        canvas.Pen = {GetSchemeColor(SchemeColor::GuideLine)};
        canvas.Line({0, height() - 1}, {width(), height() - 1});
    }
}

// Without words the panel has nothing to show, not even its ground, which would stand there as an empty pane: what
// lies under it shows through and takes the clicks, as where there is no panel.
void TSagiPanel::LetThroughWhileEmpty()
{
    const bool empty = words_.Count() == 0;
    setAttribute(Qt::WA_TransparentForMouseEvents, empty);
    setAttribute(Qt::WA_OpaquePaintEvent, !empty && Color() != clNone);
}

void TSagiPanel::paintEvent(QPaintEvent* event)
{
    if (words_.Count() > 0) {
        TCustomControl::paintEvent(event);
        return;
    }
    // A colour given while the panel is empty makes it opaque again, and only a panel that is not lets what lies under
    // it be painted.
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        LetThroughWhileEmpty();
        Invalidate();
    }
}

void TSagiPanel::DrawGround(TCanvas& canvas)
{
    if (OnPaintBackground) {
        TBitmap ground = TBitmap::ForScreen(width(), height());
        ground.Fill(Color());
        OnPaintBackground(ground);
        canvas.Draw(0, 0, ground);
        return;
    }
    canvas.FillRect(ClientRect(), Color());
}

// The lines mark the room where the bars of a saying will stand. Without a recognizer no bar can come there, and lines
// over an empty room would only look like a picture that failed to load.
void TSagiPanel::DrawGuideLines(TCanvas& canvas)
{
    if (words_.Count() == 0 || !HasRecognizer())
        return;
    const int top = std::max(textMargins_.Top, BarTopAt(InitialBarTop(BarScale()), 0));
    const TRect area{TextLeft(), top, width() - textMargins_.Right - rightMargin_, StackBase()};
    // Only the lines: between them the ground shows, which on the face-lift screens is the screen's own.
    const TColor line = GetSchemeColor(SchemeColor::GuideLine);
    for (int y = area.Top + area.Top % GuideLineSpacing; y < area.Bottom; y += GuideLineSpacing)
        canvas.FillRect({area.Left, y, area.Right, y + 1}, line);
}

void TSagiPanel::DrawRating(TCanvas& canvas)
{
    const int score = ShownScore();
    if (score < 0 || words_.Count() == 0)
        return;
    const TBitmap& image = PronTrainBitmap(RatingOf(GetScoreClass(score)));
    const TRect place = RatingRect();
    if (!image.IsEmpty())
        canvas.Draw(place.Left, place.Top, image, selected_ >= 0 ? FaintAlpha : OpaqueAlpha);
    if (Settings().FaceLiftStyle) {
        canvas.Font = GetFont(FontId::Score);
        const TRect text = ScoreTextRect();
        canvas.TextOut(text.Left, text.Top, Format("%d%%", score));
    }
}

TRect TSagiPanel::ScoreTextRect() const
{
    const int score = ShownScore();
    if (score < 0 || words_.Count() == 0 || !Settings().FaceLiftStyle)
        return {};
    const TFont font = GetFont(FontId::Score);
    const int width = font.TextWidth(Format("%d%%", score)), height = font.LineHeight();
    const TRect place = RatingRect(), speaker = SpeakerRect();
    // Above the image where the panel leaves room, else beside it, else under the speaker: never over either.
    if (place.Top >= height)
        return TRect::Bounds(place.Left + (place.Width() - width) / 2, place.Top - height, width, height);
    const int besideTop = place.Top + (place.Height() - height) / 2;
    if (place.Left - width - BarGap >= 0)
        return TRect::Bounds(place.Left - width - BarGap, besideTop, width, height);
    if (speaker.Bottom + BarGap + height <= this->height())
        return TRect::Bounds(std::max(speaker.Right - width, 0), speaker.Bottom + BarGap, width, height);
    return TRect::Bounds(0, besideTop, width, height);
}

void TSagiPanel::DrawHistory(TCanvas& canvas)
{
    for (const TScoreMark& mark : history_) {
        const TBitmap& dot = ScoreDotBitmap(RatingOf(GetScoreClass(mark.Percent)));
        if (dot.IsEmpty())
            continue;
        const int y = TextBottom() - LineHeight() + (LineHeight() - dot.Height()) / 2;
        canvas.DrawPremultiplied(mark.Offset, y, dot);
    }
}

// A stack counts its height from the foot of the line, as the checks for room do, and stands there behind the words.
// What shows of it lies above the letters: the room from just above them to the top margin holds the whole available
// height. So a bar's height follows its score, no cap strikes through the word, and a stack that the checks call full
// reaches the top margin.
int TSagiPanel::BarTopAt(int stackHeight, int index) const
{
    const int lowest = TextTop(index) - BarGap / 2 - BarCapHeight;
    const int minimum = Metric(LayoutMetric::RecognitionMinBarHeight);
    const int available = StackBase() - textMargins_.Top - minimum;
    const int room = lowest - textMargins_.Top;
    const int above = std::max(stackHeight - minimum, 0);
    return lowest - (available > 0 && room > 0 ? MulDiv(above, room, available) : above);
}

void TSagiPanel::DrawBars(TCanvas& canvas)
{
    const int scale = BarScale();
    for (int i = 0; i < words_.Count(); ++i) {
        const TWordItem& item = words_[i];
        const TRect word = WordRect(i);
        const bool faint = selected_ >= 0 && i != selected_;
        int bottom = StackBase();
        for (const TScoreMark& mark : item.Marks) {
            int height = BarHeight(mark.Percent, scale);
            if (mark.Attempt == attempt_ && animationFrame_ < AnimationFrames)
                height = std::max(height * (animationFrame_ + 1) / AnimationFrames, 1);
            if (mark.Offset > 0)
                bottom = std::min(bottom, BarTopAt(mark.Offset, i) - BarGap / 2);
            // Each bar shows at least its cap; the one that overfills the stack ends at the top margin.
            const int top =
                std::max(std::min(BarTopAt(mark.Offset + height, i), bottom - BarCapHeight), textMargins_.Top);
            if (top >= bottom)
                break;
            DrawBar(canvas, {word.Left, top, word.Right, bottom}, mark.Percent, faint);
            bottom = top - BarGap / 2;
        }
    }
}

void TSagiPanel::DrawBar(TCanvas& canvas, const TRect& bar, int percent, bool faint)
{
    if (bar.IsEmpty())
        return;
    const TColor cap = GetConfidenceColor(percent);
    const TColor body = GetSchemeColor(SchemeColor::ScoreBar);
    const TRect capRect{bar.Left, bar.Top, bar.Right, std::min(bar.Top + BarCapHeight, bar.Bottom)};
    const TRect bodyRect{bar.Left, capRect.Bottom, bar.Right, bar.Bottom};
    if (faint) {
        canvas.FillRect(bar, cap, FaintBarAlpha);
        return;
    }
    if (Settings().FaceLiftStyle && !bodyRect.IsEmpty()) {
        const TColor light = ShiftColorHls(cap, {THlsShift::KeepHue, BarLightening, 0});
        canvas.GradientFill(bodyRect, light, body);
    } else if (!bodyRect.IsEmpty()) {
        canvas.FillRect(bodyRect, body);
    }
    canvas.FillRect(capRect, cap);
}

int TSagiPanel::TextTop(int index) const
{
    return WordRect(index).Top + (LineHeight() - words_[index].Bounds.Height()) / 2;
}

void TSagiPanel::DrawWords(TCanvas& canvas)
{
    SetUpFont(canvas);
    const TColor ink = canvas.Font.Color;
    const TColor dim = ShiftColorHls(ink, {THlsShift::KeepHue, DimLightening, 0});
    for (int i = 0; i < words_.Count(); ++i) {
        canvas.Font.Color = selected_ >= 0 && i != selected_ ? dim : ink;
        canvas.TextOut(WordRect(i).Left, TextTop(i), words_[i].Text);
    }
    canvas.Font.Color = ink;
    if (words_.Count() == 0)
        return;
    const TRect speaker = SpeakerRect();
    if (speakerIcon_.IsEmpty())
        canvas.FillRect(speaker, ink);
    else
        canvas.Draw(speaker.Left, speaker.Top, speakerIcon_);
}

void TSagiPanel::DrawMarkup(TCanvas& canvas)
{
    if (!markupTimer_.isActive())
        return;
    THls hls = ColorRGBToHLS(GetSchemeColor(SchemeColor::Markup));
    hls.Lightness = std::min(hls.Lightness + markupStep_ * MarkupLightnessStep, HlsMax);
    canvas.FillRect(MarkupRect(), ColorHLSToRGB(hls));
}
