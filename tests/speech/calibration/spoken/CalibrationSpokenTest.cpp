// The calibration window with the real recognizer, spoken to through the test microphone.
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/TextIF.h"
#include "media/players/Players.h"
#include "platform/core/Format.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateForm.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <type_traits>

namespace {

// What happens meanwhile comes right after the click, while the learner speaks.
template <class Window = TMixerCalibrateFormEx>
void Calibrate(const std::function<void(TRecognizer&, TMixerCalibrateFormBase&)>& meanwhile,
               const std::function<void(TMixerCalibrateFormBase&)>& afterwards = {})
{
    TSoundServer server;
    TTempFolder folder;
    TScreenStage stage(std::is_same_v<Window, TMixerCalibrateForm> ? Layout::Classic : Layout::FaceLift);
    stage.Course.Patch(SpeechData({"voice", "computer"}));
    Settings().ExtendedCalibration = true;
    TRecognizer recognizer;
    QStringList errors;
    recognizer.OnError = [&](const QString& message) { errors << message; };
    recognizer.SetActivator("computer");
    recognizer.HookAudioPlayers({&stage.Players.SndSyncPlayer,
                                 &stage.Players.SndAsyncPlayer,
                                 &stage.Players.SlowPlayer,
                                 &stage.Players.AudioPlayer,
                                 {}});
    recognizer.Initialize(0);

    auto window = CreateForm<Window>();
    window->SectionName = "MixerSettings";
    window->NoTrayIcon = true;
    window->PauseRecognizer = true;
    window->InitializeMixer();
    window->ShowPopup();
    // The learner looks at the window first: the pass that it stops listens already.
    ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing() && !recognizer.IsChangePending(); }));

    QTest::mouseClick(window->CalibrateButton, Qt::LeftButton);
    if (meanwhile)
        meanwhile(recognizer, *window);
    // The hourglass and the disabled button last for the whole measurement, not for the click alone.
    const auto waiting = [&] {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    EXPECT_TRUE(WaitFor(waiting));
    bool waitedThroughout = true;
    server.SpeakFile(TestRecordingWav("goforward.raw", folder));
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!window->NoiseText().isEmpty())
                return true;
            waitedThroughout = waitedThroughout && waiting() && !window->CalibrateButton->isEnabled();
            return false;
        },
        60'000));
    EXPECT_TRUE(waitedThroughout);
    EXPECT_TRUE(WaitFor([&] { return !waiting() && window->CalibrateButton->isEnabled(); }));
    const TMixer& mixer = window->Mixer();
    EXPECT_GE(mixer.SpeechLevel, mixer.NoiseLevel + 10) << mixer.NoiseLevel << " " << mixer.SpeechLevel;
    EXPECT_FLOAT_EQ(window->GetNoiseLevel(), mixer.NoiseLevel);
    EXPECT_TRUE(window->MessageText().isEmpty()) << window->MessageText().toStdString();
    std::printf("calibration: noise %.1f dB, speech %.1f dB\n", mixer.NoiseLevel, mixer.SpeechLevel);
    if (const QString shots = qEnvironmentVariable("SCREENSHOT_FOLDER"); !shots.isEmpty())
        window->grab().save(shots + "/calibration-measured.png");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    Settings().ExtendedCalibration = false;
    EXPECT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }));
    if (afterwards)
        afterwards(*window);
}

} // namespace

TEST(CalibrateForm, MeasuresTheRoomsNoiseAndTheVoice)
{
    Calibrate({});
}

// The Player's windows lose and regain the focus and its screens ask to listen while the calibration measures.
TEST(CalibrateForm, KeepsTheMicrophoneWhileOthersAskToListen)
{
    Calibrate([](TRecognizer& recognizer, TMixerCalibrateFormBase&) {
        recognizer.Suspend();
        recognizer.Resume();
        recognizer.Start(false);
    });
}

// While it measures, the window takes no click, key or wheel: Escape, the close button, the test sound, the
// sliders and the check box do nothing. Afterwards Escape closes it again. Both layouts.
template <class Window>
void TakeNoInputWhileMeasuring(const char* shot)
{
    std::vector<int> positions;
    Calibrate<Window>(
        [&](TRecognizer&, TMixerCalibrateFormBase& window) {
            const QList<QSlider*> sliders = window.findChildren<QSlider*>();
            for (QSlider* slider : sliders)
                positions.push_back(slider->value());
            const QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
            std::vector<bool> checked;
            for (QCheckBox* box : boxes)
                checked.push_back(box->isChecked());
            QTest::keyClick(&window, Qt::Key_Escape);
            for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
                if (button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
            for (QSlider* slider : sliders) {
                QTest::keyClick(slider, Qt::Key_PageUp);
                QTest::mouseClick(slider, Qt::LeftButton, {}, slider->rect().topLeft() + QPoint(2, 2));
                QWheelEvent wheel(QPointF(2, 2), slider->mapToGlobal(QPointF(2, 2)), {}, {0, 120}, Qt::NoButton, {},
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(slider, &wheel);
            }
            const auto moved = [&] {
                for (int i = 0; i < sliders.size(); ++i)
                    if (sliders[i]->value() != positions[size_t(i)])
                        return true;
                return false;
            };
            // What the input posted has been handled once a call posted after it has run.
            bool handled = false;
            QMetaObject::invokeMethod(
                &window, [&] { handled = true; }, Qt::QueuedConnection);
            EXPECT_TRUE(WaitFor([&] { return handled; }));
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(moved());
            for (int i = 0; i < sliders.size(); ++i)
                EXPECT_EQ(sliders[i]->value(), positions[size_t(i)]) << i;
            for (int i = 0; i < boxes.size(); ++i)
                EXPECT_EQ(boxes[i]->isChecked(), checked[size_t(i)]) << i;
            EXPECT_FALSE(window.close());
            EXPECT_TRUE(window.isVisible());
            if (const QString shots = qEnvironmentVariable("SCREENSHOT_FOLDER"); !shots.isEmpty())
                window.grab().save(shots + shot);
        },
        [](TMixerCalibrateFormBase& window) {
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }));
        });
    EXPECT_FALSE(positions.empty());
}

TEST(CalibrateForm, TakesNoInputWhileItMeasures)
{
    TakeNoInputWhileMeasuring<TMixerCalibrateForm>("/calibration-measuring-classic.png");
    TakeNoInputWhileMeasuring<TMixerCalibrateFormEx>("/calibration-measuring-facelift.png");
}

// A measurement that cannot start leaves neither the hourglass nor the hint behind, and the levels as they were.
TEST(CalibrateForm, AMeasurementWithoutAMicrophoneEndsAtOnce)
{
    TSoundServer server;
    TScreenStage stage(Layout::Classic);
    stage.Course.Patch(SpeechData({"voice"}));
    Settings().ExtendedCalibration = true;
    TRecognizer recognizer;
    recognizer.OnError = [](const QString&) {};
    recognizer.Initialize(0);
    auto window = CreateForm<TMixerCalibrateForm>();
    window->NoTrayIcon = true;
    window->InitializeMixer();
    window->Mixer().NoiseLevel = 35;
    window->ShowPopup();
    const auto shownWindows = [] {
        return std::ranges::count_if(QApplication::topLevelWidgets(), [](QWidget* w) { return w->isVisible(); });
    };
    const auto before = shownWindows();
    server.Kill();

    QTest::mouseClick(window->CalibrateButton, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !QApplication::overrideCursor() && window->CalibrateButton->isEnabled(); }));
    EXPECT_EQ(shownWindows(), before);
    EXPECT_EQ(window->NoiseText(), Format(GetAppText(AppMsgNoiseLevel), 35.0));
    Settings().ExtendedCalibration = false;
}

// A microphone lost while the window measures ends the measurement: the hourglass goes, the window takes input
// again and closes.
TEST(CalibrateForm, GivesItsInputBackWhenTheMicrophoneIsLostWhileItMeasures)
{
    TSoundServer server;
    TScreenStage stage(Layout::FaceLift);
    stage.Course.Patch(SpeechData({"voice"}));
    Settings().ExtendedCalibration = true;
    TRecognizer recognizer;
    recognizer.OnError = [](const QString&) {};
    recognizer.Initialize(0);
    auto window = CreateForm<TMixerCalibrateFormEx>();
    window->NoTrayIcon = true;
    window->InitializeMixer();
    window->ShowPopup();
    ASSERT_TRUE(WaitFor([&] { return window->CalibrateButton->isEnabled(); }));

    QTest::mouseClick(window->CalibrateButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return QApplication::overrideCursor() != nullptr; }));
    server.Kill();
    EXPECT_TRUE(
        WaitFor([&] { return !QApplication::overrideCursor() && window->CalibrateButton->isEnabled(); }, 30'000));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    Settings().ExtendedCalibration = false;
}

// Shown over a speaking screen whose recognizer the learner switched off, the window listens so that the level can be
// measured, and afterwards the screen's sentence is still what the recognizer listens for. Where no screen has given a
// text, the window gives its own word.
TEST(CalibrateForm, LeavesTheScreensSentenceToTheRecognizer)
{
    for (const QString& screenText : {QString("a room for two nights"), QString()}) {
        TSoundServer server;
        TScreenStage stage(Layout::FaceLift);
        stage.Course.Patch(SpeechData({"voice", "a", "room", "for", "two", "nights"}));
        TRecognizer recognizer;
        recognizer.OnError = [](const QString&) {};
        recognizer.Initialize(0);
        recognizer.SetExpectedText(screenText);
        recognizer.SetEnabled(false);

        auto window = CreateForm<TMixerCalibrateFormEx>();
        window->NoTrayIcon = true;
        window->PauseRecognizer = true;
        window->InitializeMixer();
        window->ShowPopup();
        ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); })) << screenText.toStdString();
        EXPECT_EQ(recognizer.ExpectedText(), screenText.isEmpty() ? QString("voice") : screenText);
        window->close();
        EXPECT_TRUE(WaitFor([&] { return !recognizer.IsRecognizing(); }));
        EXPECT_FALSE(recognizer.IsEnabled());
        if (!screenText.isEmpty()) {
            EXPECT_EQ(recognizer.ExpectedText(), screenText);
        }
    }
}
