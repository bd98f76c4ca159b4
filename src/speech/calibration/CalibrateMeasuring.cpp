// Measuring the room's noise and the voice: the hint beside the window, the hourglass while the recognizer
// measures, the levels it reports, and what the window says of them.
#include "speech/calibration/CalibrateForm.h"

#include "base/DebugIF.h"
#include "base/images/SharedImage.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/Messages.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "platform/gui/QtConvert.h"
#include "speech/Recognizer.h"
#include "widgets/HintWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {

constexpr auto BalloonTitle = "SagiSpeech";
constexpr int BalloonMs = 15000;
constexpr auto SpeechLevelFormat = "%f dB";
constexpr float LevelGap = 10;
constexpr TSize HintSize{280, 80};
constexpr int HintGap = 8;
// The hint draws its picture, a gap and its text on one line; this much room is kept around them.
constexpr int HintIconGap = 8;
constexpr int HintPadding = 24;
// Wider than any screen: the text's width on one line.
constexpr int OneLine = 100000;

} // namespace

void TMixerCalibrateFormBase::Calibrate()
{
    TRecognizer* recognizer = FindRecognizer();
    if (!recognizer)
        return;
    if (Settings().ExtendedCalibration) {
        hint_->SetText(GetAppText(AppMsgCalibrationSpeak));
        // A course's text longer than the usual rectangle widens it rather than being cut off. The hint stands
        // right of the window, or left of it where the screen ends, and always on the screen.
        const int width = std::max(HintSize.Width, SharedBitmap(SharedImage::MixerMicro).Width() + HintIconGap +
                                                       hint_->CalcHintRect(OneLine).Width() + HintPadding);
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        const TRect room = FromQRect(shown->availableGeometry());
        int left = x() + frameGeometry().width() + HintGap;
        if (left + width > room.Right)
            left = x() - HintGap - width;
        left = std::max(room.Left, std::min(left, room.Right - width));
        hint_->setGeometry(ToQRect(TRect::Bounds(left, y() + HintDrop(), width, HintSize.Height)));
        hint_->show();
    }
    CalibrateButton->setEnabled(false);
    NoiseLabel->clear();
    SpeechLabel->clear();
    HideMessage();
    recognizer->SetActive(true);
    // The hourglass, the disabled button and the window deaf to the learner's input last as long as the
    // measurement.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    measuring_ = true;
    recognizer->Calibrate([window = QPointer(this)] {
        QApplication::restoreOverrideCursor();
        if (window)
            window->MeasurementEnded();
    });
}

// Also after a failed measurement, which reports no levels: the window shows the levels it keeps.
void TMixerCalibrateFormBase::MeasurementEnded()
{
    measuring_ = false;
    qApp->removeEventFilter(this);
    CalibrateButton->setEnabled(!Settings().DisableRecognizer);
    hint_->hide();
    UpdateLevelLabels();
}

void TMixerCalibrateFormBase::Calibrated(float noise, float speech)
{
    TracePoint(Format("Calibrated: noise %.1f dB, speech %.1f dB", double(noise), double(speech)).toStdString());
    mixer_->NoiseLevel = noise;
    mixer_->SpeechLevel = speech;
    UpdateLevelLabels();
    Invalidate();
    PostMessage(this, AppMessage::CalibrationDone);
}

// While the measurement runs, no click, key or wheel reaches the window or its controls; painting and the level go on.
bool TMixerCalibrateFormBase::eventFilter(QObject* watched, QEvent* event)
{
    if (measuring_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            break;
        }
    }
    return TForm::eventFilter(watched, event);
}

bool TMixerCalibrateFormBase::CloseQuery()
{
    return !measuring_;
}

float TMixerCalibrateFormBase::GetNoiseLevel() const
{
    return mixer_->NoiseLevel;
}

bool TMixerCalibrateFormBase::CheckLevels(bool balloon)
{
    if (!Settings().ExtendedCalibration)
        return false;
    HideMessage();
    const float noise = mixer_->NoiseLevel;
    const float speech = mixer_->SpeechLevel;
    if (speech == TMixer::NoSpeechLevel)
        ShowMessageText(GetAppText(AppMsgCalibrationBad), true, balloon);
    else if (noise == 0)
        ShowMessageText(GetAppText(AppMsgCalibrationNone), false, balloon);
    else if (noise + LevelGap > speech)
        ShowMessageText(GetAppText(AppMsgCalibrationLow), true, balloon);
    else
        return true;
    return false;
}

void TMixerCalibrateFormBase::ShowMessageText(const QString& text, bool problem, bool balloon)
{
    if (balloon) {
        if (trayIcon_ && QSystemTrayIcon::supportsMessages())
            trayIcon_->showMessage(BalloonTitle, text,
                                   problem ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, BalloonMs);
        return;
    }
    QString shown = text;
    shown.replace("\r\n\r\n", "\n");
    MessageLabel->setText(shown);
    ColourMessage(problem);
    MessageLabel->show();
    FitMessage(true);
}

void TMixerCalibrateFormBase::HideMessage()
{
    MessageLabel->clear();
    MessageLabel->hide();
    FitMessage(false);
}

void TMixerCalibrateFormBase::UpdateLevelLabels()
{
    NoiseLabel->setText(Format(GetAppText(AppMsgNoiseLevel), double(mixer_->NoiseLevel)));
    QString speech = GetAppText(AppMsgSpeechLevel);
    if (mixer_->SpeechLevel < 0)
        speech.replace(SpeechLevelFormat, "?");
    SpeechLabel->setText(Format(speech, double(mixer_->SpeechLevel)));
}

QString TMixerCalibrateFormBase::NoiseText() const
{
    return NoiseLabel->text();
}

QString TMixerCalibrateFormBase::SpeechText() const
{
    return SpeechLabel->text();
}

QString TMixerCalibrateFormBase::MessageText() const
{
    return MessageLabel->isHidden() ? QString() : MessageLabel->text();
}
