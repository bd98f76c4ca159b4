#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "platform/gui/Application.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "widgets/HintWindows.h"
#include "widgets/InstructionPanel.h"
#include "widgets/ListLabel.h"
#include "widgets/RadioButtonEx.h"

#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QTest>

#include <numeric>

TEST(VocaroPanel, MarksConfidenceHoldsTheLevelAndClearsItself)
{
    TScreenStage stage(Layout::Classic);
    TManualClock clock;
    TVocaroPanel panel;
    panel.show();
    panel.SetLevel(40);
    clock.Advance(50);
    panel.SetLevel(70);
    EXPECT_EQ(panel.Level(), 40);
    panel.SetLevel(0);
    EXPECT_EQ(panel.Level(), 0);

    using enum TVocaroPanel::Mark;
    for (const auto& [percent, mark] : {std::pair{50, Right}, {49, Unsure}, {30, Unsure}, {29, Wrong}}) {
        panel.ShowConfidence(percent);
        EXPECT_EQ(panel.ShownMark(), mark) << percent;
    }
    panel.ShowText("help");
    EXPECT_EQ(panel.CommandText().trimmed(), "help");
    EXPECT_TRUE(WaitFor([&] { return panel.CommandText().isEmpty() && panel.ShownMark() == None; }));
}

TEST(VocaroPanel, MovesTheFaceLiftMeterOnePercentAtATime)
{
    TScreenStage stage(Layout::FaceLift);
    TVocaroPanel panel;
    panel.show();
    panel.SetBusy(true);
    panel.SetLevel(30);
    std::vector<int> shown{panel.MeterLevel()};
    QDeadlineTimer deadline(5'000);
    while (shown.back() != 30 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (panel.MeterLevel() != shown.back())
            shown.push_back(panel.MeterLevel());
    }
    std::vector<int> expected(31);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(shown, expected);
}

TEST(InstructionPanel, ShowsATranscriptionInPlaceOfTheInstruction)
{
    TScreenStage stage(Layout::FaceLift);
    LearnerOptions().VideoTranscription = true;
    TInstructionPanel panel(&stage.Frame);
    const QStringList instruction{"Choose."}, spoken{"Hello"}, nothing{""};
    panel.SetTranscription(&spoken);
    panel.SetInstruction(&instruction);
    EXPECT_EQ(panel.ShownText(), "Hello");
    panel.SetTranscription(&nothing);
    EXPECT_EQ(panel.ShownText(), "Choose.");

    const QStringList neverFits(20, "line");
    panel.SetInstruction(&neverFits);
    EXPECT_EQ(panel.RequiredWidth(), Settings().ContentClientWidth);
}

// In the start group and the dark styles the panel is a band, and the text lies on a box of its own at the band's left.
TEST(InstructionPanel, LaysTheClassicTextOnABoxInsideTheBand)
{
    TScreenStage stage(Layout::Classic);
    // Here the band and the box differ in colour.
    SetColorScheme(ColorScheme::Default);
    for (bool TCourseSettings::*style : {&TCourseSettings::StartStyle, &TCourseSettings::KellithStyle}) {
        Settings().*style = true;
        Settings().StartStyleGroup = Settings().StartStyle;
        TInstructionPanel panel(&stage.Frame);
        panel.Repaint();

        EXPECT_EQ(panel.BoundsRect(), TRect::Bounds(90, 27, 320, 53));
        TCanvas& canvas = panel.Canvas();
        EXPECT_EQ(canvas.Pixel(255, 50), GetSchemeColor(SchemeColor::InstructionFill));
        EXPECT_EQ(canvas.Pixel(265, 50), GetSchemeColor(SchemeColor::InstructionBand));
        Settings().*style = false;
    }
}

TEST(ListLabel, KeepsBarsOnlyWithoutABoldFirstItem)
{
    TListLabel label;
    label.SetCaption("a|b|c");
    EXPECT_EQ(label.DisplayText(), "a,b,c");
    label.KeepBar = true;
    EXPECT_EQ(label.DisplayText(), "a|b|c");
    label.BoldFirstItem = true;
    EXPECT_EQ(label.DisplayText(), "a,b,c");
}

TEST(RadioButton, UnchecksOnlyItsOwnGroup)
{
    QWidget form;
    TRadioButtonEx first(&form), second(&form), loner(&form), fixed(&form);
    first.Group = second.Group = fixed.Group = 1;
    fixed.ReadOnly = true;
    int clicks = 0;
    for (TRadioButtonEx* button : {&first, &second, &loner, &fixed})
        button->OnClick = [&clicks] { ++clicks; };
    // A checked button clicked again stays checked and still reports the click; a read-only one reports none.
    for (TRadioButtonEx* button : {&first, &loner, &second, &second, &fixed})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(first.Checked());
    EXPECT_TRUE(second.Checked());
    EXPECT_TRUE(loner.Checked());
    EXPECT_FALSE(fixed.Checked());
    EXPECT_EQ(clicks, 4);

    loner.AllowUnchecking = true;
    QTest::mouseClick(&loner, Qt::LeftButton);
    EXPECT_FALSE(loner.Checked());
}

// A radio button's caption starts 20 pixels in, a label's at its left edge: over either, the hint's text lies where the
// control draws it. Wider than the screen, the text breaks at words.
TEST(TextTooltip, ShowsACutTextWholeOverTheControl)
{
    const QString cut = "At the airport, with its check-in desks, gates and queues";
    QString endless;
    while (UniGetTextExtent(GetFont(FontId::ExerciseText), endless).Width < 2 * ScreenSize().Width)
        endless += "and the queues go on ";
    QWidget form;
    TRadioButtonEx button(&form);
    TListLabel label(&form);
    label.HintAsTooltip = true;
    label.SetFont(GetFont(FontId::ExerciseText));
    const struct
    {
        TCustomControl* Control;
        std::function<void(const QString&)> SetText;
        TPoint HintAt;
    } controls[] = {{&button, [&](const QString& text) { button.SetCaption(text); }, {17, -3}},
                    {&label, [&](const QString& text) { label.SetCaption(text); }, {-3, -3}}};
    for (const auto& [control, setText, hintAt] : controls) {
        control->SetBounds({10, 10, 150, 30});
        const auto pointAt = [&] {
            QHelpEvent pointed(QEvent::ToolTip, {40, 10}, control->mapToGlobal(QPoint(40, 10)));
            QCoreApplication::sendEvent(control, &pointed);
            return ShownTextTooltip();
        };
        setText("Whole");
        EXPECT_EQ(pointAt(), nullptr);

        setText(cut);
        const TGenericHintWindow* hint = pointAt();
        ASSERT_NE(hint, nullptr);
        const TSize text = UniGetTextExtent(control->Font(), cut);
        EXPECT_EQ(hint->BoundsRect(),
                  TRect::Bounds(control->ClientToScreen(hintAt), {text.Width + 6, text.Height + 2}));
        EXPECT_EQ(hint->Text(), cut);

        setText(endless);
        hint = pointAt();
        ASSERT_NE(hint, nullptr);
        EXPECT_LE(hint->BoundsRect().Right, ScreenSize().Width);
        EXPECT_GE(hint->height(), 2 * text.Height + 2);
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(ShownTextTooltip(), nullptr);
    }
}

TEST(HintWindow, StaysOnTheScreenAndFadesAway)
{
    TSmoothHintWindow hint;
    hint.ShowHint(ScreenSize().Width - 5, 10, "The word was added.", 10);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.BoundsRect().Right, ScreenSize().Width);
    EXPECT_TRUE(WaitFor([&] { return !hint.isVisible(); }));
}
