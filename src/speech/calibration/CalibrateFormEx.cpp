// The face-lift layout: playback, recording and calibration one under the other on white, with the devices' names,
// links to the desktop's sound settings, a test sound, a help link and a live level meter.
#include "speech/calibration/CalibrateForm.h"

#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/TextIF.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Numbers.h"
#include "platform/core/Streams.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/SoundSettings.h"
#include "speech/calibration/CalibrateControls.h"
#include "widgets/VPPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

using namespace calibration;

namespace {

constexpr auto ExCaption = "SagiSpeech";
constexpr auto HelpLink = "help://Calibrate";
constexpr auto TestSoundName = "SAMPLE.MP3";
constexpr TSize ExSize{380, 542};
// The white part above the close button.
constexpr int ExBackgroundHeight = 492;
constexpr int ExHintDrop = 120;
constexpr TColor ProblemColor = 0x0000C0;
constexpr TColor FineColor = 0x006400;
constexpr TColor ChevronColor = 0xC0C0C0;

void DrawChevron(TCanvas& canvas, const TRect& area)
{
    canvas.FillRect(area, clWhite);
    canvas.Pen = {ChevronColor, 2};
    const TPoint bottom{(area.Left + area.Right) / 2, area.Bottom - 1};
    canvas.Line({area.Left, area.Top}, bottom);
    canvas.Line(bottom, {area.Right - 1, area.Top});
}

void AddChevron(QWidget* background, int top)
{
    auto* chevron = new TPaintBox(background, [](TCanvas& canvas, const TRect& area) { DrawChevron(canvas, area); });
    chevron->setGeometry(ExSize.Width / 2 - 20, top, 40, 24);
}

QLabel* MakeLink(QWidget* parent, SoundSettingsPage page)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, [page] { OpenSoundSettings(page); });
    label->setVisible(HasSoundSettings());
    return label;
}

void SetLinkText(QLabel* label, const QString& text)
{
    label->setText(QString("<a href=\"settings\">%1</a>").arg(text.toHtmlEscaped()));
}

// The top of a device's group: the device's name, the link to the desktop's settings for it at the right, and the
// explanation below them.
void AddDeviceHeader(QWidget* group, SoundSettingsPage page, QLabel*& deviceName, QLabel*& settingsLink,
                     QLabel*& explanation)
{
    const int width = group->width();
    deviceName = MakeLabel(group, TRect::Bounds(10, 22, 240, 16));
    settingsLink = MakeLink(group, page);
    settingsLink->setGeometry(250, 22, width - 260, 16);
    settingsLink->setAlignment(Qt::AlignRight);
    explanation = MakeLabel(group, TRect::Bounds(10, 40, width - 20, 30), true);
}

} // namespace

TMixerCalibrateFormEx::TMixerCalibrateFormEx()
{
    setFixedSize(ExSize.Width, ExSize.Height);
    QWidget* background = CreateBackground();
    CreateHelpIcon(background);
    CreateSpeakerGroup(background);
    AddChevron(background, 158);
    CreateMicroGroup(background);
    AddChevron(background, 336);
    CreateCalibrateGroup(background);
    CloseButton = new QPushButton(this);
    CloseButton->setGeometry(ExSize.Width - 108, 504, 100, 28);
    FinishCreation();
    if (Settings().DisableRecognizer) {
        CalibrateGroupBox->setEnabled(false);
        MicroGroupBox->setEnabled(false);
    }
}

QWidget* TMixerCalibrateFormEx::CreateBackground()
{
    auto* background = new QWidget(this);
    background->setGeometry(0, 0, ExSize.Width, ExBackgroundHeight);
    background->setAutoFillBackground(true);
    QPalette white = background->palette();
    white.setColor(QPalette::Window, Qt::white);
    background->setPalette(white);
    return background;
}

void TMixerCalibrateFormEx::CreateHelpIcon(QWidget* background)
{
    auto* help = new TPaintBox(background, [](TCanvas& canvas, const TRect&) {
        DrawPicture(canvas, SharedImage::HelpIcon16, {0, 0});
    });
    help->setGeometry(8, 4, 16, 16);
    help->setCursor(Qt::PointingHandCursor);
    help->OnClick = [] {
        for (const QPointer<TForm>& form : TForm::Forms())
            SendMessage(form, AppMessage::LinkCommand, 0, QString(HelpLink));
    };
    HelpPaintBox = help;
}

void TMixerCalibrateFormEx::CreateSpeakerGroup(QWidget* background)
{
    auto* speakers = MakeGroup(background, TRect::Bounds(8, 24, ExSize.Width - 16, 132));
    SpeakerGroupBox = speakers;
    AddDeviceHeader(speakers, SoundSettingsPage::Playback, SpeakerDeviceNameLabel, ExtendedSpeakerSettingsLabel,
                    SpeakerExplanationLabel);
    WaveOutVolLabel = AddSliderRow(speakers, 74, TVolumeControlIndex::mciWaveOut);
    OutputVolLabel = AddSliderRow(speakers, 102, TVolumeControlIndex::mciMasterPlayback);
    TestPlaybackButton = new QPushButton(speakers);
    TestPlaybackButton->setGeometry(280, 100, ExSize.Width - 16 - 290, 26);
    connect(TestPlaybackButton, &QPushButton::clicked, this, [this] { PlayTestSound(); });
}

void TMixerCalibrateFormEx::CreateMicroGroup(QWidget* background)
{
    auto* micro = MakeGroup(background, TRect::Bounds(8, 184, ExSize.Width - 16, 150));
    MicroGroupBox = micro;
    AddDeviceHeader(micro, SoundSettingsPage::Recording, WaveInDeviceNameLabel, ExtendedMicroSettingsLabel,
                    MicroExplanationLabel);
    InputLevelLabel = AddSliderRow(micro, 74, TVolumeControlIndex::mciMasterRecord);
    AGCCheckBox = new QCheckBox("AGC", micro);
    AGCCheckBox->setGeometry(280, 74, 70, 22);
    MicroLevelLabel = AddSliderRow(micro, 100, TVolumeControlIndex::mciMicrophone);
    auto* volumePanel = new QWidget(micro);
    volumePanel->setGeometry(10, 126, GetLayoutMetric(LayoutMetric::VocaroPanelWidth),
                             GetLayoutMetric(LayoutMetric::VocaroPanelHeight));
    meter_ = new TVPPanel(volumePanel);
    meter_->setGeometry(0, 0, volumePanel->width(), volumePanel->height());
}

// A caption with its slider to the right of it.
QLabel* TMixerCalibrateFormEx::AddSliderRow(QWidget* group, int top, TVolumeControlIndex index)
{
    QLabel* caption = MakeLabel(group, TRect::Bounds(10, top, 110, 20));
    AddSlider(group, index, Qt::Horizontal, caption, nullptr)->setGeometry(120, top, 150, 22);
    return caption;
}

void TMixerCalibrateFormEx::CreateCalibrateGroup(QWidget* background)
{
    auto* calibrate = MakeGroup(background, TRect::Bounds(8, 362, ExSize.Width - 16, 124));
    CalibrateGroupBox = calibrate;
    CalibrateExplanationLabel = MakeLabel(calibrate, TRect::Bounds(10, 22, ExSize.Width - 36, 30), true);
    NoiseLabel = MakeLabel(calibrate, TRect::Bounds(10, 56, 200, 16));
    SpeechLabel = MakeLabel(calibrate, TRect::Bounds(10, 72, 200, 16));
    MessageLabel = MakeLabel(calibrate, TRect::Bounds(10, 88, ExSize.Width - 36, 32), true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CalibrateButton = new QPushButton(calibrate);
    CalibrateButton->setGeometry(ExSize.Width - 16 - 120, 56, 110, 26);
}

void TMixerCalibrateFormEx::InitializeMixer()
{
    TMixerCalibrateFormBase::InitializeMixer();
    setWindowTitle(ExCaption);
}

void TMixerCalibrateFormEx::SetHelpHidden(bool hidden)
{
    HelpPaintBox->setVisible(!hidden);
}

int TMixerCalibrateFormEx::SliderPosition(double volume) const
{
    return Round(volume * 100);
}

double TMixerCalibrateFormEx::SliderVolume(int position) const
{
    return position / 100.0;
}

void TMixerCalibrateFormEx::LoadTexts()
{
    static_cast<QGroupBox*>(SpeakerGroupBox)->setTitle(GetAppText(AppLabelSectionPlayback));
    static_cast<QGroupBox*>(MicroGroupBox)->setTitle(GetAppText(AppLabelSectionRecord));
    static_cast<QGroupBox*>(CalibrateGroupBox)->setTitle(GetAppText(AppLabelSectionCalibrate));
    ShowDeviceNames();
    SpeakerExplanationLabel->setText(GetAppText(AppLabelSpeakerExplanation));
    MicroExplanationLabel->setText(GetAppText(AppLabelMicroExplanation));
    CalibrateExplanationLabel->setText(GetAppText(AppLabelCalibrateExplanation));
    SetLinkText(ExtendedSpeakerSettingsLabel, GetAppText(AppLabelExtendedSettings));
    SetLinkText(ExtendedMicroSettingsLabel, GetAppText(AppLabelExtendedSettings));
    LoadSharedTexts();
    TestPlaybackButton->setText(GetAppText(AppButtonHintPlay));
    UpdateControls();
}

void TMixerCalibrateFormEx::ShowDeviceNames()
{
    ShowDeviceName(SpeakerDeviceNameLabel, mixer_->MixerSpeakersName);
    ShowDeviceName(WaveInDeviceNameLabel, mixer_->MixerWaveInName);
}

void TMixerCalibrateFormEx::ColourMessage(bool problem)
{
    MessageLabel->setStyleSheet("color: " + ToQColor(problem ? ProblemColor : FineColor).name() + ";");
}

int TMixerCalibrateFormEx::HintDrop() const
{
    return ExHintDrop;
}

void TMixerCalibrateFormEx::StartListening()
{
    meter_->SetLevel(0);
    TMixerCalibrateFormBase::StartListening();
}

void TMixerCalibrateFormEx::ShowLevel(float level)
{
    meter_->SetLevel(Round(level));
}

int TMixerCalibrateFormEx::MeterLevel() const
{
    return meter_->Level();
}

void TMixerCalibrateFormEx::PlayTestSound()
{
    std::string_view bytes;
    try {
        bytes = ImageModule().Collection.GetFileBytes(TestSoundName);
    } catch (const std::exception&) {
        return;
    }
    TWAVStream wave;
    wave.SetExternalStream(std::make_unique<TMemoryStream>(std::string(bytes)));
    PlayWave(wave, false);
}
