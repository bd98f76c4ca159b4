#include "widgets/VocaroPanel.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "platform/core/Clock.h"
#include "platform/core/Numbers.h"
#include "widgets/FixedColors.h"
#include "widgets/SharedPictures.h"

namespace {

constexpr int FullLevel = 100;
constexpr int UnsureFrom = 30;
constexpr int ClearTextMs = 3000;
constexpr int AcceptedTextMs = 500;
constexpr int LevelHoldMs = 100;
// The face-lift meter moves toward the level one percent at a time, the faster the further it has to go, and a
// little faster down than up.
int MeterStepMs(int difference)
{
    return difference >= 1 ? (FullLevel - difference) / 40 : (FullLevel - std::abs(difference)) / 25;
}

// The classic panel: the recording glyph, with the error glyph over it while the recognizer is off, the level meter,
// the mark of the last command and the command's text.
constexpr TPoint RecordGlyphPlace{7, 6};
constexpr TPoint ErrorGlyphPlace{3, 3};
constexpr TRect ClassicMeter = TRect::Bounds(21, 6, 39, 8);
constexpr TPoint MarkOrigin{66, 5};
constexpr int MarkPenWidth = 2;
constexpr int MarkPoints = 10;
constexpr TPoint CommandTextPlace{87, 3};

constexpr TColor MeterStart = 0xB94E1A;
constexpr TColor MeterEnd = 0xF37152;

} // namespace

TVocaroPanel::TVocaroPanel(QWidget* parent) : TCustomControl(parent)
{
    resize(10, 10);
    SetFont({"Arial", 8});
    if (!Settings().FaceLiftStyle)
        SetColor(GetSchemeColor(SchemeColor::VocaroPanel));

    clearTimer_.setSingleShot(true);
    clearTimer_.callOnTimeout([this] {
        commandText_.clear();
        mark_ = Mark::None;
        scoreShown_ = NoScore;
        StoreLevel(0);
    });
    acceptedTimer_.setSingleShot(true);
    acceptedTimer_.callOnTimeout([this] {
        commandText_.clear();
        Invalidate();
    });
    meterTimer_.setSingleShot(true);
    meterTimer_.callOnTimeout([this] { MoveMeter(); });
}

// The same score again leaves the mark as it stands, and with it the text of a command said again: only a new mark
// takes the text of an accepted command away.
void TVocaroPanel::ShowConfidence(int percent)
{
    if (Settings().FaceLiftStyle || IsDarkStyle() || percent == scoreShown_)
        return;
    scoreShown_ = percent;
    mark_ = percent < UnsureFrom ? Mark::Wrong : percent < RightFrom ? Mark::Unsure : Mark::Right;
    if (mark_ == Mark::Right)
        acceptedTimer_.start(AcceptedTextMs);
    // A mark stays until the panel clears, also after speech that brought no new text.
    clearTimer_.start(ClearTextMs);
    Invalidate();
}

void TVocaroPanel::SetLevel(int level)
{
    level = std::clamp(level, 0, FullLevel);
    if (!isVisible() || level == level_ || (level != 0 && GetTickCount() - levelTime_ <= LevelHoldMs))
        return;
    levelTime_ = GetTickCount();
    StoreLevel(level);
}

void TVocaroPanel::StoreLevel(int level)
{
    level_ = level;
    if (Settings().FaceLiftStyle && !meterTimer_.isActive())
        meterTimer_.start(0);
    Invalidate();
}

void TVocaroPanel::MoveMeter()
{
    const int difference = (animated_ ? level_ : 0) - meterLevel_;
    if (difference == 0)
        return;
    meterLevel_ += difference > 0 ? 1 : -1;
    if (meterLevel_ != (animated_ ? level_ : 0))
        meterTimer_.start(MeterStepMs(difference));
    Invalidate();
}

void TVocaroPanel::ShowText(const QString& text)
{
    const QString joined = JoinLinesSkipMarked(text);
    if (std::exchange(commandText_, joined) == joined || Settings().FaceLiftStyle)
        return;
    acceptedTimer_.stop();
    clearTimer_.start(ClearTextMs);
    Invalidate();
}

void TVocaroPanel::ChangeState(bool& state, bool value)
{
    if (std::exchange(state, value) != value)
        StoreLevel(0);
}

void TVocaroPanel::SetListening(bool listening)
{
    ChangeState(listening_, listening);
}

void TVocaroPanel::SetInactive(bool inactive)
{
    if (inactive)
        SetListening(false);
    ChangeState(inactive_, inactive);
}

void TVocaroPanel::SetBusy(bool busy)
{
    ChangeState(animated_, busy);
}

void TVocaroPanel::mouseDoubleClickEvent(QMouseEvent*)
{
    if (OnToggle)
        OnToggle();
}

void TVocaroPanel::Paint()
{
    if (Settings().FaceLiftStyle)
        PaintFaceLift();
    else
        PaintClassic();
}

void TVocaroPanel::PaintClassic()
{
    TCanvas& canvas = Canvas();
    DrawSharedImage(canvas, RecordGlyphPlace, listening_ ? SharedImage::VocaroRecOn : SharedImage::VocaroRecOff);
    if (inactive_ && !listening_)
        DrawSharedImage(canvas, ErrorGlyphPlace, SharedImage::ErrorGlyph);

    canvas.FillRect(ClassicMeter, clSilver);
    TRect inside{ClassicMeter.Left + 1, ClassicMeter.Top + 1, ClassicMeter.Right, ClassicMeter.Bottom};
    canvas.FillRect(inside, clWhite);
    inside = TRect::Bounds(inside.Left, inside.Top, MulDiv(level_, inside.Width(), FullLevel), inside.Height() - 1);
    canvas.FillRect(inside, GetSchemeColor(SchemeColor::VocaroLevel));

    UniDrawText(canvas, commandText_, {CommandTextPlace.X, CommandTextPlace.Y, width(), height()},
                {TextFormat::SingleLine, TextFormat::EndEllipsis});
    PaintMark();
    if (IsDarkStyle()) {
        canvas.Pen = {GetSchemeColor(SchemeColor::NavBarLine)};
        canvas.Polyline({{0, height() - 1}, {width() - 1, height() - 1}, {width() - 1, -1}});
    }
}

void TVocaroPanel::PaintMark()
{
    TCanvas& canvas = Canvas();
    canvas.Pen = {clBlack, MarkPenWidth};
    switch (mark_) {
    case Mark::None:
        break;
    case Mark::Wrong:
        canvas.Line(MarkOrigin + TPoint{1, 1}, MarkOrigin + TPoint{9, 9});
        canvas.Line(MarkOrigin + TPoint{9, 1}, MarkOrigin + TPoint{1, 9});
        break;
    case Mark::Unsure:
        canvas.Font = {"Arial", MarkPoints, {FontStyle::Bold, FontStyle::Italic}};
        canvas.TextOut(MarkOrigin.X + 1, MarkOrigin.Y - 3, "?");
        break;
    case Mark::Right:
        canvas.Polyline({MarkOrigin + TPoint{0, 5}, MarkOrigin + TPoint{4, 9}, MarkOrigin + TPoint{11, 0}});
        break;
    }
}

void TVocaroPanel::PaintFaceLift()
{
    TCanvas& canvas = Canvas();
    const SharedImage icon = inactive_    ? SharedImage::VocaroRecDisabled2
                             : listening_ ? SharedImage::VocaroRecOn2
                                          : SharedImage::VocaroRecOff2;
    const TRect iconRect = CenteredImageRect(ClientRect(), icon);
    const int meterHeight = GetLayoutMetric(LayoutMetric::VocaroMeterHeight);
    const int meterTop = (height() - meterHeight) / 2;
    const TRect frame{iconRect.Width() - 1, meterTop, width(), meterTop + meterHeight};
    canvas.FillRect(frame, FaceLiftGrooveFill);
    canvas.FrameRect(frame, FaceLiftGrooveEdge);

    DrawSharedImage(canvas, {0, iconRect.Top}, icon);
    if (inactive_)
        DrawSharedImage(canvas, {0, iconRect.Top}, SharedImage::VocaroRecCross);

    const TRect meter = frame.Inflated(-1, -1);
    canvas.IntersectClip(
        TRect::Bounds(meter.TopLeft(), {MulDiv(meterLevel_, meter.Width(), FullLevel), meter.Height()}));
    canvas.GradientFill(meter, MeterStart, MeterEnd, Qt::Horizontal);
}
