#include "widgets/InstructionPanel.h"

#include "base/TextSettings.h"
#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "media/tutor/VidMgr.h"

#include <QPainter>

namespace {

constexpr int WidthStep = 20;
constexpr int SmallestPixelSize = 10;
constexpr int HeldBackPollMs = 100;

QString Joined(const QStringList* lines)
{
    return lines ? lines->join(u'\n').trimmed() : QString();
}

// While the tutor has more queued, a comment with a transcription may follow.
bool TranscriptionMayFollow()
{
    return LearnerOptions().VideoTranscription && !VideoManager().IsIdle();
}

bool HasBubble()
{
    return !Settings().FaceLiftStyle && !Settings().StartStyleGroup && !IsDarkStyle();
}

} // namespace

TInstructionPanel::TInstructionPanel(QWidget* parent)
    : TCustomControl(parent), textRect_(GetLayoutRect(LayoutArea::InstructionText)), minWidth_(textRect_.Width())
{
    SetBounds(GetLayoutRect(LayoutArea::InstructionPanel));
    SetFont(GetFont(FontId::Instruction));
    heldBack_.setInterval(HeldBackPollMs);
    heldBack_.callOnTimeout([this] { ShowHeldBackInstruction(); });
}

void TInstructionPanel::SetInstruction(const QStringList* lines)
{
    instruction_ = Joined(lines);
    if (!transcription_.isEmpty())
        return;
    if (TranscriptionMayFollow())
        heldBack_.start();
    else
        Show(instruction_);
}

void TInstructionPanel::ShowHeldBackInstruction()
{
    if (TranscriptionMayFollow())
        return;
    heldBack_.stop();
    Show(instruction_);
}

void TInstructionPanel::SetTranscription(const QStringList* lines)
{
    // Switching the option off during a comment must not leave its text standing.
    transcription_ = LearnerOptions().VideoTranscription ? Joined(lines) : QString();
    heldBack_.stop();
    Show(transcription_.isEmpty() ? instruction_ : transcription_);
}

void TInstructionPanel::Show(const QString& text)
{
    shownText_ = text;
    setAccessibleName(text);
    Invalidate();
}

int TInstructionPanel::TextHeight(const TFont& font, int width) const
{
    const TScopedValue phonetics(TextSettings().ForceOwnTextOutput, true);
    TCanvas canvas;
    canvas.Font = font;
    return UniMeasureText(canvas, shownText_, width, TextFormat::WordBreak).Height;
}

int TInstructionPanel::RequiredWidth() const
{
    const int limit = Settings().ContentClientWidth;
    int required = minWidth_;
    while (required < limit && TextHeight(Font(), required) > textRect_.Height())
        required += WidthStep;
    return std::min(required, limit);
}

void TInstructionPanel::UpdateWidth()
{
    if (!AutoWidth)
        return;
    const int room = Settings().ContentClientWidth - x() - width();
    const int growth = std::min(RequiredWidth() - textRect_.Width(), room);
    textRect_.Right += growth;
    BubbleWidth += growth;
    resize(width() + growth, height());
}

void TInstructionPanel::Paint()
{
    if (Settings().FaceLiftStyle) {
        constexpr int TailWidth = 20;
        DrawRoundedPanel(Canvas(), {TailWidth - 3, 0, width() - 3, height()}, height() / 3);
        if (!transcription_.isEmpty())
            DrawSoftPanel(Canvas(), {0, 0, TailWidth, height()}, TailWidth, height() / 2, false);
    } else {
        if (HasBubble())
            PaintBubble();
        else
            Canvas().FillRect(ClientRect(), GetSchemeColor(SchemeColor::InstructionBand));
        // The classic text lies on a box of its own colour, over the bubble or the band.
        Canvas().FillRect(textRect_, GetSchemeColor(SchemeColor::InstructionFill));
    }
    PaintText();
}

void TInstructionPanel::PaintBubble()
{
    const int right = BubbleWidth - 2;
    const QPolygon outline{{14, 0},  {56, 4},  {right, 0}, {right - 6, 64}, {21, 64},
                           {16, 67}, {17, 60}, {4, 55},    {17, 50}};
    Canvas().WithPainter([&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 40));
        for (const int depth : {2, 1})
            painter.drawPolygon(outline.translated(depth, depth));
        painter.setBrush(Qt::white);
        painter.drawPolygon(outline);
    });
}

void TInstructionPanel::PaintText()
{
    const TScopedValue painting(FrameState().InstructionPainting, true);
    const TScopedValue phonetics(TextSettings().ForceOwnTextOutput, true);
    TFont& font = Canvas().Font;
    // A smaller font is better than a missing line.
    while (font.PixelSize > SmallestPixelSize && TextHeight(font, textRect_.Width()) > textRect_.Height())
        --font.PixelSize;
    UniDrawText(Canvas(), shownText_, textRect_, TextFormat::WordBreak);
}
