#include "base/images/SharedImage.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateControls.h"
#include "speech/calibration/CalibrateForm.h"
#include "support/common/Process.h"
#include "support/common/Replacements.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/smallcourse/SmallCourse.h"
#include "support/sound/SoundServer.h"
#include "widgets/HintWindows.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

template <class Window>
TFormPtr<Window> OpenWindow()
{
    auto window = CreateForm<Window>();
    window->SectionName = "Mixer";
    window->NoTrayIcon = true;
    window->InitializeMixer();
    return window;
}

TVolumeControl& Control(TMixerCalibrateFormBase& window, TVolumeControlIndex index)
{
    TVolumeControl* control = window.Mixer().GetVolumeControl(index);
    if (!control)
        throw std::runtime_error("no such control");
    return *control;
}

// The caption that a window shows with that application text.
const QLabel& Caption(const QWidget& window, int textID)
{
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == GetAppText(textID))
            return *label;
    }
    throw std::runtime_error("no such caption");
}

// How many of the widget's pixels have about the colour of its selection.
int HighlightedPixels(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    const QColor highlight = widget.palette().color(QPalette::Active, QPalette::Highlight);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - highlight.red()) + std::abs(pixel.green() - highlight.green()) +
                                 std::abs(pixel.blue() - highlight.blue());
            count += distance < 60 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(Mixer, SelectsTheFirstMicrophoneItem)
{
    const struct
    {
        QStringList names;
        int found;
    } cases[] = {
        {{"Line In", "Mikrofon", "Microphone"}, 1},
        {{"analog-input-mic Microphone"}, 0},
        {{"Line In", "CD"}, -1},
        {{}, -1},
    };
    for (const auto& [names, found] : cases)
        EXPECT_EQ(TMixer::FindMicrophoneItem(names), found) << names.join(",").toStdString();
}

TEST(Mixer, OffersOnlyTheDesktopsMasterVolumesAndKeepsThemWithTheLevels)
{
    TSoundServer server;
    TMixer mixer;
    mixer.SectionName = "Mixer";
    mixer.Open();
    ASSERT_TRUE(mixer.HasPlaybackMixer() && mixer.HasRecordMixer());
    EXPECT_EQ(mixer.MixerSpeakersName, "Speaker");
    EXPECT_EQ(mixer.MixerWaveInName, "Microphone");
    for (const auto index :
         {TVolumeControlIndex::mciAGC, TVolumeControlIndex::mciWaveOut, TVolumeControlIndex::mciMicrophone})
        EXPECT_FALSE(mixer.GetVolumeControl(index));

    mixer.GetVolumeControl(TVolumeControlIndex::mciMasterPlayback)->SetVolumes(0.5, 0.5);
    EXPECT_NE(RunTool({"pactl", "get-sink-volume", "speaker"}).find("32768"), std::string::npos);
    mixer.NoiseLevel = 35.5f;
    mixer.SpeechLevel = 61;
    TIniFileRegistry store;
    mixer.SaveSettings(store);
    EXPECT_DOUBLE_EQ(store.ReadFloat("Mixer", "Master Volume (L, 1)", 0), 0.5);
    EXPECT_DOUBLE_EQ(store.ReadFloat("Mixer", "NoiseLevel", 0), 35.5);

    // Another desktop session changed the volume; the learner's own comes back.
    RunTool({"pactl", "set-sink-volume", "speaker", "20%"});
    TMixer again;
    again.SectionName = "Mixer";
    again.Open();
    again.LoadSettings(store);
    EXPECT_NE(RunTool({"pactl", "get-sink-volume", "speaker"}).find("32768"), std::string::npos);
    EXPECT_FLOAT_EQ(again.NoiseLevel, 35.5f);
    EXPECT_FLOAT_EQ(again.SpeechLevel, 61);

    // Without the server the volume cannot change, and shows so.
    server.Kill();
    TVolumeControl& record = *again.GetVolumeControl(TVolumeControlIndex::mciMasterRecord);
    const double before = record.GetVolume(0);
    record.SetVolumes(before / 2, before / 2);
    record.SetVolume(1, before / 2);
    EXPECT_DOUBLE_EQ(record.GetVolume(0), before);
    EXPECT_DOUBLE_EQ(record.GetVolume(1), before);
}

TEST(Mixer, StaysAbsentWhenDisabledOrWithoutAServer)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/socket");
    TMixer mixer;
    mixer.Open();
    EXPECT_FALSE(mixer.HasPlaybackMixer());
    EXPECT_FALSE(mixer.GetVolumeControl(TVolumeControlIndex::mciMasterRecord));

    TSoundServer server;
    TMixer disabled;
    disabled.Disabled = true;
    disabled.Open();
    EXPECT_FALSE(disabled.HasPlaybackMixer());
    EXPECT_TRUE(disabled.MixerSpeakersName.isEmpty());
}

TEST(CalibrateForm, ChecksTheLevelsOnlyWhenCalibrationIsExtended)
{
    TScreenStage stage(Layout::FaceLift);
    TMessageBoxLog boxes;
    auto window = OpenWindow<TMixerCalibrateFormEx>();
    TMixer& mixer = window->Mixer();
    const struct
    {
        float noise, speech;
        int text;
        bool passes;
    } cases[] = {
        {35, 44, AppMsgCalibrationLow, false},
        {35, 45, 0, true},
        {0, TMixer::NoSpeechLevel, AppMsgCalibrationBad, false},
        {0, 50, AppMsgCalibrationNone, false},
    };
    Settings().ExtendedCalibration = true;
    for (const auto& [noise, speech, text, passes] : cases) {
        mixer.NoiseLevel = noise;
        mixer.SpeechLevel = speech;
        EXPECT_EQ(window->CheckLevels(false), passes) << noise << " " << speech;
        EXPECT_EQ(window->MessageText(), text ? GetAppText(text) : QString()) << noise << " " << speech;
    }
    Settings().ExtendedCalibration = false;
    mixer.SpeechLevel = TMixer::NoSpeechLevel;
    EXPECT_FALSE(window->CheckLevels(false));
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST(CalibrateForm, ShowsTheMeasuredLevels)
{
    TScreenStage stage(Layout::Classic);
    Settings().ExtendedCalibration = true;
    auto window = OpenWindow<TMixerCalibrateForm>();
    TIniFileRegistry store;
    store.WriteFloat("Mixer", "NoiseLevel", 38.25);
    store.WriteFloat("Mixer", "SpeechLevel", TMixer::NoSpeechLevel);
    window->LoadMixerSettings(store);
    EXPECT_EQ(window->NoiseText(), Format(GetAppText(AppMsgNoiseLevel), 38.25));
    EXPECT_FLOAT_EQ(window->GetNoiseLevel(), 38.25f);
    QString unknown = GetAppText(AppMsgSpeechLevel);
    EXPECT_EQ(window->SpeechText(), unknown.replace("%f dB", "?"));
}

TEST(CalibrateForm, MovesTheDesktopsVolumesWithItsSliders)
{
    TScreenStage stage(Layout::Classic);
    TSoundServer server;
    auto classic = OpenWindow<TMixerCalibrateForm>();
    classic->show();
    QSlider* master = classic->Slider(TVolumeControlIndex::mciMasterPlayback);
    ASSERT_TRUE(master->isEnabled());
    EXPECT_FALSE(classic->Slider(TVolumeControlIndex::mciWaveOut)->isEnabled());
    EXPECT_FALSE(Caption(*classic, AppLabelWaveOutVol).isEnabled());
    EXPECT_TRUE(Caption(*classic, AppLabelOutputVol).isEnabled());
    master->setValue(-30);
    EXPECT_NEAR(Control(*classic, TVolumeControlIndex::mciMasterPlayback).GetVolume(0), 0.3, 1e-4);
    EXPECT_NE(RunTool({"pactl", "get-sink-volume", "speaker"}).find("30%"), std::string::npos);

    auto faceLift = OpenWindow<TMixerCalibrateFormEx>();
    faceLift->show();
    EXPECT_FALSE(Caption(*faceLift, AppLabelWaveOutVol).isEnabled());
    QSlider* record = faceLift->Slider(TVolumeControlIndex::mciMasterRecord);
    record->setValue(70);
    EXPECT_NE(RunTool({"pactl", "get-source-volume", "microphone"}).find("70%"), std::string::npos);
    // A change made elsewhere shows in the other window.
    ASSERT_TRUE(WaitFor([&] { return classic->Slider(TVolumeControlIndex::mciMasterRecord)->value() == -70; }));

    // Activated again, the window marks the levels from before the learner's next changes.
    classic->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return classic->isActiveWindow(); }));
    EXPECT_EQ(master->property("levelMark"), QVariant(-30));
    master->setValue(-60);
    EXPECT_EQ(master->property("levelMark"), QVariant(-30));
}

// The classic window's sliders stand upright with the loud end at the top: they fill from the bottom up to the handle.
TEST(CalibrateForm, FillsAnUprightSliderUpToItsVolume)
{
    TScreenStage stage(Layout::Classic);
    TSoundServer server;
    auto window = OpenWindow<TMixerCalibrateForm>();
    window->show();
    QSlider* master = window->Slider(TVolumeControlIndex::mciMasterPlayback);
    ASSERT_TRUE(master->isEnabled());
    master->setValue(master->minimum());
    ASSERT_DOUBLE_EQ(Control(*window, TVolumeControlIndex::mciMasterPlayback).GetVolume(0), 1);
    const int loud = HighlightedPixels(*master);
    master->setValue(master->maximum());
    EXPECT_GT(loud, HighlightedPixels(*master) + 20);
}

TEST(CalibrateForm, LeavesTheSlidersOffWithoutAMixer)
{
    TScreenStage stage(Layout::FaceLift);
    qputenv("PULSE_SERVER", "unix:/nonexistent/socket");
    Settings().DisableRecognizer = true;
    auto window = OpenWindow<TMixerCalibrateFormEx>();
    window->show();
    for (const auto index : {TVolumeControlIndex::mciMasterPlayback, TVolumeControlIndex::mciMasterRecord})
        EXPECT_FALSE(window->Slider(index)->isEnabled());
    EXPECT_FALSE(window->CalibrateButton->isEnabled());
    Settings().DisableRecognizer = false;
}

// With SCREENSHOT_FOLDER set, the pictures are kept there to be looked at.
TEST(CalibrateForm, LaysOutBothWindowsWithTheirTexts)
{
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        TScreenStage stage(layout);
        TSoundServer server;
        Settings().ExtendedCalibration = true;
        TFormPtr<TMixerCalibrateFormBase> window;
        if (layout == Layout::Classic)
            window = OpenWindow<TMixerCalibrateForm>();
        else
            window = OpenWindow<TMixerCalibrateFormEx>();
        window->Mixer().NoiseLevel = 35;
        window->Mixer().SpeechLevel = 44;
        window->show();
        window->CheckLevels(false);
        const QString message = GetAppText(AppMsgCalibrationLow);
        EXPECT_EQ(window->MessageText(), message);
        EXPECT_EQ(window->CalibrateButton->text(), GetAppText(AppButtonCalibrate));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const auto where = [&](const QWidget* widget) {
            return QRect(widget->mapTo(window.get(), QPoint()), widget->size());
        };
        const auto labels = window->findChildren<QLabel*>();
        const auto shown = std::ranges::find_if(labels, [&](const QLabel* label) { return label->text() == message; });
        ASSERT_NE(shown, labels.end());
        const QRect messageArea = where(*shown);
        EXPECT_TRUE(window->rect().contains(messageArea)) << int(layout);
        // Room for two lines, as a course's message may well need, clear of everything else.
        EXPECT_GE((*shown)->height(), 2 * (*shown)->fontMetrics().lineSpacing()) << int(layout);
        for (const QWidget* other : window->findChildren<QWidget*>()) {
            if (other == *shown || !other->isVisible() || other->isAncestorOf(*shown) || (*shown)->isAncestorOf(other))
                continue;
            EXPECT_FALSE(where(other).intersects(messageArea))
                << int(layout) << " " << other->metaObject()->className();
        }
        if (const QString folder = qEnvironmentVariable("SCREENSHOT_FOLDER"); !folder.isEmpty()) {
            const char* name = layout == Layout::Classic ? "/calibration-classic.png" : "/calibration-facelift.png";
            window->grab().save(folder + name);
        }
    }
}

TEST(CalibrateForm, ShowsTheRecognizersLevelAndWhatItMeasured)
{
    TScreenStage stage(Layout::FaceLift);
    TMessageBoxLog boxes;
    TRecognizer recognizer;
    Settings().ExtendedCalibration = true;
    auto window = OpenWindow<TMixerCalibrateFormEx>();
    ASSERT_TRUE(recognizer.OnLevel && recognizer.OnCalibrated);
    recognizer.OnLevel(42.6f);
    EXPECT_EQ(window->MeterLevel(), 43);

    recognizer.OnCalibrated(35, 44);
    EXPECT_EQ(window->NoiseText(), Format(GetAppText(AppMsgNoiseLevel), 35.0));
    ASSERT_TRUE(WaitFor([&] { return window->MessageText() == GetAppText(AppMsgCalibrationLow); }));
    EXPECT_TRUE(boxes.Texts.isEmpty());

    recognizer.OnCalibrated(35, 50);
    ASSERT_TRUE(WaitFor([&] { return boxes.Texts.size() == 1; }));
    EXPECT_EQ(boxes.Texts[0], GetAppText(AppMsgCalibrationSuccess));
    EXPECT_FLOAT_EQ(window->Mixer().SpeechLevel, 50);

    window.reset();
    EXPECT_FALSE(recognizer.OnLevel);
    Settings().ExtendedCalibration = false;
}

// The window names the desktop's default devices, also when another becomes the default while it is open. A name as
// long as desktops give them is shortened to the room it has, and shown whole as a hint.
TEST(CalibrateForm, NamesTheDefaultDeviceInTheRoomItHas)
{
    TSoundServer server;
    const QString name = "Family 17h HD Audio Controller Speaker and Headphones";
    RunTool({"pactl", "load-module", "module-null-sink", "sink_name=long", "norewinds=1",
             "sink_properties=device.description='" + QString(name).replace(" ", "\\ ") + "'"});
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        RunTool({"pactl", "set-default-sink", "speaker"});
        TScreenStage stage(layout);
        TFormPtr<TMixerCalibrateFormBase> window;
        if (layout == Layout::Classic)
            window = OpenWindow<TMixerCalibrateForm>();
        else
            window = OpenWindow<TMixerCalibrateFormEx>();
        window->show();
        const auto shownName = [&]() -> QWidget* {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const auto* label = qobject_cast<QLabel*>(widget);
                const auto* group = qobject_cast<QGroupBox*>(widget);
                if ((label ? label->text() : group ? group->title() : QString()).startsWith("Family 17h"))
                    return widget;
            }
            return nullptr;
        };
        ASSERT_FALSE(shownName()) << int(layout);
        RunTool({"pactl", "set-default-sink", "long"});
        ASSERT_TRUE(WaitFor([&] { return shownName() != nullptr; })) << int(layout);
        EXPECT_EQ(window->Mixer().MixerSpeakersName, name);
        QWidget* shown = shownName();
        const auto* label = qobject_cast<QLabel*>(shown);
        const auto* group = qobject_cast<QGroupBox*>(shown);
        const QString text = label ? label->text() : group->title();
        EXPECT_TRUE(text.endsWith(QChar(0x2026))) << int(layout);
        const int room = label ? label->width() : group->width() - 2 * group->fontMetrics().averageCharWidth();
        EXPECT_LE(shown->fontMetrics().horizontalAdvance(text), room) << int(layout);
        EXPECT_EQ(shown->toolTip(), name) << int(layout);
    }
}

// Between the groups of the face-lift window a light grey chevron points down: from both top corners of its white
// field to the middle of the bottom.
TEST(CalibrateForm, PointsDownFromGroupToGroup)
{
    TScreenStage stage(Layout::FaceLift);
    auto window = OpenWindow<TMixerCalibrateFormEx>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int chevrons = 0;
    for (QWidget* box : window->findChildren<QWidget*>()) {
        if (!dynamic_cast<calibration::TPaintBox*>(box) || box->width() <= box->height())
            continue;
        ++chevrons;
        const QImage image = box->grab().toImage();
        const int right = image.width() - 1, bottom = image.height() - 1;
        const auto greyNear = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint at(std::clamp(x + dx, 0, right), std::clamp(y + dy, 0, bottom));
                    if (image.pixelColor(at) == QColor(192, 192, 192))
                        return true;
                }
            return false;
        };
        EXPECT_TRUE(greyNear(0, 0) && greyNear(right, 0) && greyNear(right / 2, bottom)) << chevrons;
        EXPECT_EQ(image.pixelColor(right / 2, 0), QColor(Qt::white)) << chevrons;
        EXPECT_EQ(image.pixelColor(0, bottom), QColor(Qt::white)) << chevrons;
    }
    EXPECT_EQ(chevrons, 2);
}

// The hint beside the window says its whole text on one line, however long a course makes it, and stays on the
// screen when the window stands at its right edge.
TEST(CalibrateForm, FitsTheHintToItsTextOnTheScreen)
{
    TScreenStage stage(Layout::FaceLift);
    const QString text = "Wait a moment, then say: \u201cGood morning, how are you today?\u201d";
    stage.Course.Patch(TContainerWriter().Add(TextTable()
                                                  .Row({AppMsgCalibrationSpeak, LANG_ENGLISH, text})
                                                  .Row({AppMsgCalibrationSpeak, LANG_FRENCH, text})));
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    TextpoolInterface().ReloadAppTexts();
    TRecognizer recognizer;
    Settings().ExtendedCalibration = true;
    auto window = OpenWindow<TMixerCalibrateFormEx>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.right() - window->frameGeometry().width(), screen.top());
    QTest::mouseClick(window->CalibrateButton, Qt::LeftButton);
    const TCalibrationHintWindow* hint = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (const auto* found = dynamic_cast<TCalibrationHintWindow*>(widget))
            hint = found;
    }
    ASSERT_TRUE(hint);
    ASSERT_EQ(hint->Text(), text);
    // The rectangle that the hint computes holds the text and a small margin.
    const int oneLine = hint->CalcHintRect(100000).Width() - 8;
    EXPECT_GE(hint->width(), oneLine + SharedBitmap(SharedImage::MixerMicro).Width() + 8);
    EXPECT_TRUE(screen.contains(hint->geometry())) << hint->geometry().x() << " " << hint->geometry().width();
    EXPECT_LE(hint->geometry().right(), window->frameGeometry().left()) << "beside the window, not over it";
    Settings().ExtendedCalibration = false;
}
