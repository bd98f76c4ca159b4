// The base window: its creation, the tray icon, showing and hiding with the recognizer listening meanwhile, and
// its keys and messages.
#include "speech/calibration/CalibrateForm.h"

#include "base/BFMisc.h"
#include "base/images/SharedImage.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/TextIF.h"
#include "media/players/SndPlay.h"
#include "platform/core/MessageBox.h"
#include "speech/Recognizer.h"
#include "widgets/HintWindows.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

constexpr auto CaptionBeforeTexts = "#SagiSpeech";
constexpr auto ExpectedForLevels = "voice";
constexpr int LabelDrop = 8;

} // namespace

TMixerCalibrateFormBase::TMixerCalibrateFormBase()
    : TForm(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), mixer_(std::make_unique<TMixer>())
{
    setWindowTitle(CaptionBeforeTexts);
}

TMixerCalibrateFormBase::~TMixerCalibrateFormBase()
{
    if (TRecognizer* recognizer = FindRecognizer()) {
        recognizer->OnCalibrated = nullptr;
        recognizer->OnLevel = nullptr;
    }
    delete trayIcon_;
}

void TMixerCalibrateFormBase::FinishCreation()
{
    hint_ = std::make_unique<TCalibrationHintWindow>();
    hint_->SetFont(GetFont(FontId::CalibrationHint));
    hint_->hide();
    ConnectRecognizer(FindRecognizer());
    NoiseLabel->clear();
    SpeechLabel->clear();
    SpeechLabel->setVisible(Settings().ExtendedCalibration);
    if (!Settings().ExtendedCalibration)
        NoiseLabel->move(NoiseLabel->x(), NoiseLabel->y() + LabelDrop);
    MessageLabel->hide();
    MessageLabel->setWordWrap(true);
    CalibrateButton->setEnabled(!Settings().DisableRecognizer);
    connect(CalibrateButton, &QPushButton::clicked, this, [this] { Calibrate(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    if (AGCCheckBox)
        AGCCheckBox->setEnabled(false);
    for (const TVolumeRow& row : rows_)
        EnableRow(row, false);
}

void TMixerCalibrateFormBase::ConnectRecognizer(TRecognizer* recognizer)
{
    if (!recognizer)
        return;
    recognizer->OnCalibrated = [window = QPointer(this)](float noise, float speech) {
        if (window)
            window->Calibrated(noise, speech);
    };
    recognizer->OnLevel = [window = QPointer(this)](float level) {
        if (window)
            window->ShowLevel(level);
    };
}

void TMixerCalibrateFormBase::LoadSharedTexts()
{
    OutputVolLabel->setText(GetAppText(AppLabelOutputVol));
    WaveOutVolLabel->setText(GetAppText(AppLabelWaveOutVol));
    MicroLevelLabel->setText(GetAppText(AppLabelMicroLevel));
    InputLevelLabel->setText(GetAppText(AppLabelInputLevel));
    CloseButton->setText(GetAppText(AppButtonClose));
    AGCCheckBox->setToolTip(GetAppText(AppHintAGC));
    CalibrateButton->setText(GetAppText(AppButtonCalibrate));
}

void TMixerCalibrateFormBase::UpdateTrayIcon(bool modify)
{
    if (NoTrayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!trayIcon_) {
        if (modify)
            return;
        trayIcon_ = new QSystemTrayIcon(this);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, [this] {
            BroadcastMessage(AppMessage::HideDictionary);
            ShowPopup();
        });
    }
    trayIcon_->setIcon(QPixmap::fromImage(SharedBitmap(SharedImage::MixerMicro).Image()));
    trayIcon_->setToolTip(windowTitle());
    trayIcon_->show();
}

void TMixerCalibrateFormBase::ShowPopup()
{
    if (!isVisible()) {
        const QRect room = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        move(room.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void TMixerCalibrateFormBase::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    LoadTexts();
    UpdateLevelLabels();
    waveOutUsable_ = QueryWaveFormat(false, 22050, 16) == WaveResult::Ok;
    PostMessage(this, AppMessage::CalibrationPainted);
}

// So that speech can be measured while no screen listens. A screen's own text stays what the recognizer listens for:
// the level is measured all the same, and the screen still has its sentence once the window is gone.
void TMixerCalibrateFormBase::StartListening()
{
    TRecognizer* recognizer = FindRecognizer();
    if (!PauseRecognizer || !recognizer || listening_ || !isVisible())
        return;
    wasRecognizing_ = recognizer->IsRecognizing();
    if (wasRecognizing_)
        return;
    listening_ = true;
    wasEnabled_ = recognizer->IsEnabled();
    if (recognizer->ExpectedText().isEmpty())
        recognizer->SetExpectedText(ExpectedForLevels);
    if (!wasEnabled_)
        recognizer->SetEnabled(true);
    recognizer->Start(true);
}

void TMixerCalibrateFormBase::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    TRecognizer* recognizer = FindRecognizer();
    if (!listening_ || !recognizer)
        return;
    listening_ = false;
    if (!wasEnabled_)
        recognizer->SetEnabled(false);
    recognizer->Stop();
}

void TMixerCalibrateFormBase::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        MarkSliders();
    else if (CloseOnDeactivate && isVisible()) {
        close();
    }
}

bool TMixerCalibrateFormBase::PreviewKey(QKeyEvent& event)
{
    if (event.type() == QEvent::KeyPress && event.key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void TMixerCalibrateFormBase::DoClose()
{
    hint_->hide();
}

void TMixerCalibrateFormBase::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::CalibrationDone:
        if (Settings().ExtendedCalibration)
            hint_->hide();
        if (CheckLevels(false) && Settings().ExtendedCalibration)
            ShowMessageBox({.Text = GetAppText(AppMsgCalibrationSuccess), .Icon = MessageIcon::Information});
        break;
    case AppMessage::CalibrationPainted:
        StartListening();
        break;
    default:
        TForm::HandleMessage(message);
    }
}
