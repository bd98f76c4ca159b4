// The classic layout: two groups of upright sliders, the speaker and the microphone beside them, whose pictures are
// crossed out where the desktop cannot play or record.
#include "speech/calibration/CalibrateForm.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Numbers.h"
#include "speech/calibration/CalibrateControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace calibration;

namespace {

constexpr TSize ClassicSize{300, 332};
// Two lines.
constexpr int ClassicMessageHeight = 32;

} // namespace

TMixerCalibrateForm::TMixerCalibrateForm()
{
    setFixedSize(ClassicSize.Width, ClassicSize.Height);
    // A caption over a vertical slider, with the slider's value under it.
    const auto addColumn = [this](QWidget* group, int left, int captionWidth, int valueWidth,
                                  TVolumeControlIndex index) {
        QLabel* caption = MakeLabel(group, TRect::Bounds(left, 18, captionWidth, 16));
        auto* value = MakeLabel(group, TRect::Bounds(left, 104, valueWidth, 16));
        AddSlider(group, index, Qt::Vertical, caption, value)->setGeometry(left + 16, 36, 30, 66);
        return caption;
    };
    MixerSpeakersGroupBox = MakeGroup(this, TRect::Bounds(8, 8, 284, 128));
    auto* speaker = new TPaintBox(MixerSpeakersGroupBox, [this](TCanvas& canvas, const TRect& area) {
        DrawPicture(canvas, SharedImage::MixerSpeaker, {0, 0});
        if (!mixer_->HasPlaybackMixer() || !waveOutUsable_)
            DrawPicture(canvas, SharedImage::DisabledMedium, {area.Right - 16, area.Bottom - 16});
    });
    speaker->setGeometry(12, 24, 40, 40);
    OutputVolLabel = addColumn(MixerSpeakersGroupBox, 64, 100, 100, TVolumeControlIndex::mciMasterPlayback);
    WaveOutVolLabel = addColumn(MixerSpeakersGroupBox, 172, 108, 100, TVolumeControlIndex::mciWaveOut);

    MixerWaveInGroupBox = MakeGroup(this, TRect::Bounds(8, 142, 284, 128));
    auto* micro = new TPaintBox(MixerWaveInGroupBox, [this](TCanvas& canvas, const TRect& area) {
        DrawPicture(canvas, SharedImage::MixerMicro, {0, 0});
        if (!mixer_->HasRecordMixer() || Settings().DisableRecognizer)
            DrawPicture(canvas, SharedImage::DisabledMedium, {area.Right - 16, area.Bottom - 16});
    });
    micro->setGeometry(12, 24, 40, 40);
    InputLevelLabel = addColumn(MixerWaveInGroupBox, 64, 100, 100, TVolumeControlIndex::mciMasterRecord);
    MicroLevelLabel = addColumn(MixerWaveInGroupBox, 172, 108, 50, TVolumeControlIndex::mciMicrophone);
    AGCCheckBox = new QCheckBox("AGC", MixerWaveInGroupBox);
    AGCCheckBox->setGeometry(224, 104, 56, 18);

    NoiseLabel = MakeLabel(this, TRect::Bounds(12, 276, 180, 16));
    SpeechLabel = MakeLabel(this, TRect::Bounds(12, 292, 180, 16));
    MessageLabel = MakeLabel(this, TRect::Bounds(12, ClassicSize.Height, 276, ClassicMessageHeight), true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CalibrateButton = new QPushButton(this);
    CalibrateButton->setGeometry(200, 276, 92, 24);
    CloseButton = new QPushButton(this);
    CloseButton->setGeometry(200, 304, 92, 24);
    FinishCreation();
}

// The message takes a row of its own under the buttons, while it is shown.
void TMixerCalibrateForm::FitMessage(bool shown)
{
    setFixedHeight(ClassicSize.Height + (shown ? ClassicMessageHeight + 4 : 0));
}

int TMixerCalibrateForm::SliderPosition(double volume) const
{
    return -Round(volume * 100);
}

double TMixerCalibrateForm::SliderVolume(int position) const
{
    return -position / 100.0;
}

void TMixerCalibrateForm::LoadTexts()
{
    setWindowTitle(GetAppText(AppMixerCaption));
    ShowDeviceNames();
    LoadSharedTexts();
    UpdateControls();
}

void TMixerCalibrateForm::ShowDeviceNames()
{
    ShowDeviceName(static_cast<QGroupBox*>(MixerSpeakersGroupBox), mixer_->MixerSpeakersName);
    ShowDeviceName(static_cast<QGroupBox*>(MixerWaveInGroupBox), mixer_->MixerWaveInName);
}
