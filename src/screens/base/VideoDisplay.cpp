#include "screens/base/VideoDisplay.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/Resample.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/TextMarkup.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/StringList.h"
#include "screens/base/VekForms.h"
#include "widgets/InstructionPanel.h"

#include <QCheckBox>
#include <QGuiApplication>

namespace {

constexpr int HeaderBandHeight = 45;
constexpr int SwitchPollMs = 1000;

// What the frame shows behind a square display of that size whose top lies that far down its window.
TBitmap FrameBackground(int size, int top)
{
    TBitmap bitmap = TBitmap::ForScreen(size, size, pf32bit);
    TCanvas canvas(bitmap);
    DrawDefaultHeaderBand(canvas, TRect::Bounds(0, -top, size, HeaderBandHeight));
    canvas.GradientFill(TRect::Bounds(0, HeaderBandHeight - top, size, GetLayoutMetric(LayoutMetric::TitleBandHeight)),
                        GetSchemeColor(SchemeColor::TitleBandTop), GetSchemeColor(SchemeColor::TitleBandBottom));
    return bitmap;
}

// The picture below a continuation of the navigation bar.
TBitmap UnderNavBarBand(const TBitmap& picture)
{
    constexpr int Size = 80;
    TBitmap bitmap = TBitmap::ForScreen(Size, Size);
    TCanvas canvas(bitmap);
    canvas.FillRect({0, 0, Size, ClassicNavBarHeight}, GetSchemeColor(SchemeColor::NavBar));
    canvas.FillRect(TRect::Bounds(0, ClassicNavBarHeight, Size, 1), GetSchemeColor(SchemeColor::NavBarLine));
    const int top = ClassicNavBarHeight + 1;
    canvas.Draw(0, top, Stretch(picture, Size, Size - top, bitmap.Scale()));
    return bitmap;
}

} // namespace

TVideoDisplay::TVideoDisplay(QWidget* parent) : TNormalHotspot(parent)
{
    resize(0, 0);
    FormBasedActive = true;
    OnClick = [this] { RepeatComment(); };
    SetBackgroundMode(false);
    if (Settings().KellithStyle || Settings().SpecialStyle)
        CreateVideoSwitch();
}

void TVideoDisplay::LoadStillPicture(const QString& name)
{
    const int size = GetLayoutMetric(LayoutMetric::StillPictureSize);
    stillPicture_ = LoadPictureOrPlaceholder(BuildMediaFileName(name, ".jpg"), {.Size = {size, size}}).Bitmap;
    // The start styles show the unit's picture under a band like the classic bar's, in either layout.
    if (Settings().StartStyleGroup)
        stillPicture_ = UnderNavBarBand(stillPicture_);
    Invalidate();
}

void TVideoDisplay::SetBackgroundMode(bool alternative)
{
    if (!Settings().FaceLiftStyle)
        return;
    const int size = GetLayoutMetric(LayoutMetric::VideoSize);
    const int smallSize = GetLayoutMetric(LayoutMetric::SmallVideoSize);
    background_ = alternative
                      ? Stretch(FrameBackground(smallSize, GetLayoutMetric(LayoutMetric::ThumbnailTop) - smallSize),
                                size, size, ScreenScale())
                      : FrameBackground(size, GetLayoutMetric(LayoutMetric::VideoTop));
    StopVideoPlayback();
    Invalidate();
}

// In the face-lift layout the frame's background shows through the picture's transparent parts.
void TVideoDisplay::Paint()
{
    if (stillPicture_.IsEmpty() || ClientRect().IsEmpty())
        return;
    const bool fits = stillPicture_.Size() == ClientRect().Size();
    Canvas().Draw(0, 0, fits ? stillPicture_ : Stretch(stillPicture_, width(), height(), Canvas().Scale()));
}

void TVideoDisplay::RepeatComment()
{
    if (screen_)
        screen_->StopMedia(false, false);
    VideoManager().Play(QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier));
}

void TVideoDisplay::ShowTranscription(int textID)
{
    if (!Settings().VideoTranscriptions || !LearnerOptions().VideoTranscription || !screen_)
        return;
    transcriptionID_ = textID;
    UpdateTranscription(ProjectInterface().GetCourseLanguage());
}

void TVideoDisplay::UpdateTranscription(TLanguage language)
{
    if (transcriptionID_ == 0 || !screen_ || !screen_->InstructionPanel)
        return;
    const QString text = TextpoolInterface().GetText(transcriptionID_, AdjustDisplayLanguage(language));
    const QStringList lines = SplitLines(StripBracketTags(text, false));
    screen_->InstructionPanel->SetTranscription(&lines);
}

void TVideoDisplay::HideTranscription()
{
    transcriptionID_ = 0;
    if (screen_ && screen_->InstructionPanel)
        screen_->InstructionPanel->SetTranscription(nullptr);
}

void TVideoDisplay::CreateVideoSwitch()
{
    videoSwitch_ = new QCheckBox("Video", this);
    videoSwitch_->setWindowFlags(Qt::ToolTip);
    videoSwitch_->setPalette(ToQColor(GetSchemeColor(SchemeColor::NavBar)));
    connect(videoSwitch_, &QCheckBox::clicked, this, [](bool checked) {
        LearnerOptions().TutorMode = checked ? tmVideo : tmOff;
        VideoManager().Cancel(false);
        StopVideoPlayback();
    });
    switchTimer_.callOnTimeout([this] { UpdateVideoSwitch(); });
    switchTimer_.start(SwitchPollMs);
}

void TVideoDisplay::UpdateVideoSwitch()
{
    videoSwitch_->setChecked(LearnerOptions().TutorMode != tmOff);
    videoSwitch_->move(mapToGlobal(QPoint(width(), 0)));
    videoSwitch_->setVisible(isVisible() && (underMouse() || videoSwitch_->underMouse()));
}
