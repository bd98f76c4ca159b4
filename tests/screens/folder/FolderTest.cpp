#include "screens/folder/Folder.h"

#include "base/graphics/PictureFiles.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "exercises/hotspot/Hotspot.h"
#include "platform/gui/QtConvert.h"
#include "screens/folder/FolderItem.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "widgets/HintWindows.h"
#include "widgets/InstructionPanel.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QTest>

using testing::ElementsAre;

namespace {

// Folder 200 has an instruction and three children, of which the second is disabled.
std::string Unit()
{
    return Folder(200, R"(Instruction="1")",
                  Folder(201, R"(CaptionID="1")") + Folder(202, R"(Name="Locked" Disabled="True")") +
                      Folder(203, R"(Name="Silent" VocaroCommand="*" Pict="own")")) +
           Folder(300);
}

std::string Picture(TColor color)
{
    TBitmap picture(20, 15);
    picture.Fill(color);
    return BitmapToBmp(picture);
}

QPoint SlotCenter(int entryCount, int index)
{
    return ToQPoint(GetFolderGrid(entryCount).Slot(index).Center());
}

std::vector<int> EntryIDs(const TPlanNode& folder, bool wordFolderMode)
{
    std::vector<int> ids;
    for (const TFolderEntry& entry : ListFolderEntries(folder, wordFolderMode))
        ids.push_back(entry.Proxy.ID);
    return ids;
}

class FolderScreen : public testing::TestWithParam<Layout>
{
protected:
    TFolderForm& Show(int parentID, int id)
    {
        auto& folder = stage.Open<TFolderForm>();
        folder.Setup(parentID, id, false);
        return folder;
    }

    TScreenStage stage{GetParam(), Unit()};
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, FolderScreen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(FolderScreen, IsLeftByPictureVoiceAndBar)
{
    TFolderForm& folder = Show(1, 200);
    QTest::mouseClick(folder.childAt(SlotCenter(3, 1)), Qt::LeftButton);
    EXPECT_EQ(folder.ModalResult(), ResultCode::None);
    QTest::mouseClick(folder.childAt(SlotCenter(3, 2)), Qt::LeftButton);
    EXPECT_EQ(stage.Result(), ResultCode(203));

    Show(1, 200);
    EXPECT_THAT(stage.Speech.Phrases, ElementsAre(testing::Key("Topic"), testing::Key("back"), testing::Key("help")));
    stage.Speech.Say("Topic");
    EXPECT_EQ(stage.Result(), ResultCode(201));

    Show(1, 200).Rebuild();
    Settings().HelpContextOverview = "overview";
    stage.ClickNavItem(Command::Help);
    EXPECT_THAT(stage.Calls, ElementsAre("help overview"));
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_THAT(stage.Course.Boxes.Texts, testing::IsEmpty());
}

TEST_P(FolderScreen, SwitchesLanguageAndBack)
{
    TFolderForm& folder = Show(200, 201);
    for (const auto& [translated, text, help] : {std::tuple{true, "Sujet", "Aide"}, {false, "Topic", "Help"}}) {
        BroadcastMessage(AppMessage::SwitchLanguage, translated);
        EXPECT_EQ(folder.InstructionPanel->ShownText(), text);
        EXPECT_EQ(folder.GetNavBar().FindItemByID(Command::Help)->Caption, help);
    }
}

TEST_P(FolderScreen, GivesTheInstructionOfTheVeryFirstStartInTheLearnersLanguage)
{
    FrameState().FirstRun = true;
    EXPECT_EQ(Show(200, 201).InstructionPanel->ShownText(), "Sujet");
    EXPECT_FALSE(FrameState().FirstRun);
    EXPECT_EQ(Show(200, 201).InstructionPanel->ShownText(), "Topic");
}

TEST_P(FolderScreen, ShowsOwnAndNumberedPicturesAndGraysDisabledOnes)
{
    Settings().DefaultPictTemplate = "P%d";
    stage.Course.Patch(TContainerWriter()
                           .Add("P1.JPG", Picture(clBlue))
                           .Add("P2.JPG", Picture(clRed))
                           .Add("P3.JPG", Picture(clRed))
                           .Add("OWN.JPG", Picture(clLime)));
    const QImage shot = Show(1, 200).grab().toImage();
    EXPECT_EQ(shot.pixelColor(SlotCenter(3, 0)), Qt::blue);
    EXPECT_EQ(shot.pixelColor(SlotCenter(3, 1)).saturation(), 0);
    EXPECT_EQ(shot.pixelColor(SlotCenter(3, 2)), Qt::green);

    Settings().DefaultPictTemplate = "%s%n";
    Show(1, 200);
    EXPECT_THAT(stage.Course.Boxes.Texts, testing::IsEmpty());
}

TEST(FolderSounds, IntroducesTheCourseOnceAndCommentsOnABox)
{
    TScreenStage stage(Layout::FaceLift, Folder(200, R"(Intro="Unit")"));
    LearnerOptions().TutorMode = tmAudio;
    stage.Plan().GetFirstPlanNode()->Proxy.Intro = "Welcome";
    Settings().VideoWhereToGo = "WhereTo";
    CommentList().SetComments("MediumComments", "NotBad");
    const auto introIs = [&](const QString& intro, int parentID, int id) {
        stage.Open<TFolderForm>().Setup(parentID, id, true);
        return WaitFor([&] { return VideoManager().LastChain() == intro; }, 10'000);
    };
    EXPECT_TRUE(introIs("Welcome", 0, 1));
    EXPECT_TRUE(introIs("Unit", 1, 200));
    EXPECT_TRUE(introIs("WhereTo", 0, 1));

    TNodeProxy3& box = stage.Plan().FindNode(1, 200)->Proxy;
    box.DictionaryIndexCardBox = true;
    box.AnsweredCount = 3;
    box.RightCount = 1;
    EXPECT_TRUE(introIs("NotBad", 1, 200));
    EXPECT_EQ(box.AnsweredCount, 0);
}

TEST(FolderSounds, PointingAtAnItemReportsItsMissingSoundToAuthors)
{
    TScreenStage stage(Layout::Classic, Folder(200, R"(Audio="unit")"));
    auto& folder = stage.Open<TFolderForm>();
    folder.Setup(0, 1, false);
    QEnterEvent enter({}, {}, {});
    QCoreApplication::sendEvent(folder.childAt(SlotCenter(1, 0)), &enter);
    ASSERT_TRUE(WaitFor([&] { return !stage.Course.Boxes.Texts.isEmpty(); }));
    EXPECT_EQ(stage.Course.Boxes.Texts.first(), "unit.wav is missing!");
}

TEST(FolderEntries, StandForWordListsAndExams)
{
    TScreenStage stage(Layout::FaceLift,
                       Folder(200, R"(ExamExercises="True")", Exercises(GrammarExercise, 2)) + Folder(300));
    TSagiPlan& plan = stage.Plan();
    EXPECT_THAT(EntryIDs(*plan.FindNode(1, 200), false), ElementsAre(GrammarExercise));

    TPlanNode& box = *plan.FindNode(1, 300);
    box.Proxy.DictionaryIndexCardBox = true;
    for (int index = 0; index < CompartmentCount; ++index) {
        TPlanNode& compartment = plan.AddChild(box, TNodeProxy3(inWordFolder, 310 + index));
        compartment.Proxy.DictionaryCompartment = index > 0;
        plan.AddChild(compartment, TNodeProxy3(inWord, FirstWord));
        plan.AddChild(compartment, TNodeProxy3(inWord, FirstWord + 1));
    }
    const int memorize = int(Command::WordMemorize), translate = int(Command::WordTranslation);
    EXPECT_THAT(EntryIDs(*box.Child(0), true), ElementsAre(FirstWord, memorize, translate));
    EXPECT_THAT(EntryIDs(*box.Child(1), true), ElementsAre(memorize, translate));
    EXPECT_THAT(EntryIDs(*box.Child(4), true), testing::IsEmpty());
}

// Neither the learner's own words, where he could add one, nor any other empty folder shows a tile.
TEST(FolderScreenContent, ShowsAnEmptyFolderWithOnlyItsBarAndInstruction)
{
    TScreenStage stage(Layout::FaceLift, WordFolders());
    Settings().VT = true;
    for (const auto& [id, wordFolderMode] : {std::pair{51, true}, {53, false}}) {
        const TPlanNode& node = *stage.Plan().FindNodeByID(id);
        auto& folder = stage.Open<TFolderForm>();
        folder.Setup(node.Key().ParentID, id, wordFolderMode);
        const QList<QWidget*> children = folder.findChildren<QWidget*>();
        EXPECT_EQ(std::ranges::count_if(children,
                                        [&](QWidget* child) {
                                            return dynamic_cast<TNormalHotspot*>(child) &&
                                                   child != &folder.GetVideoDisplay();
                                        }),
                  0)
            << id;
        EXPECT_EQ(folder.childAt(SlotCenter(1, 0)), nullptr) << id;
        EXPECT_FALSE(folder.GetNavBar().Items().empty()) << id;
    }
}

// The rule under the descriptions lies below the place of a single row, also in a grid of two rows.
TEST(FolderScreenContent, RulesOffTheDescriptionsInAGridOfTwoRows)
{
    TScreenStage stage(Layout::Classic,
                       Folder(200, {}, Folder(201, R"(DescriptionID="1")") + Folder(202) + Folder(203) + Folder(204)));
    ASSERT_EQ(GetFolderGrid(4).Rows, 2);
    auto& folder = stage.Open<TFolderForm>();
    folder.Setup(1, 200, false);
    const QImage shot = folder.grab().toImage();
    const TFolderGrid row = GetFolderGrid(1);
    const int pictureBottom = row.Top - GetLayoutMetric(LayoutMetric::FolderDescriptionLift) + row.ItemHeight;
    const int secondRowTop = GetFolderGrid(4).Slot(3).Top;
    std::vector<int> rules;
    for (int y = pictureBottom + 21; y < pictureBottom + 80; ++y) {
        const bool ruled =
            FromQColor(shot.pixelColor(Settings().ContentClientWidth - 5, y)) == GetSchemeColor(SchemeColor::Rule);
        if (ruled && y != secondRowTop)
            rules.push_back(y);
    }
    EXPECT_EQ(rules.size(), 1u);
}

TEST(FolderScreenContent, OpensAChildNumberedLikeACodeByItsKey)
{
    TScreenStage stage(Layout::FaceLift, Folder(200, {}, Folder(int(ResultCode::Close))));
    auto& folder = stage.Open<TFolderForm>();
    folder.Setup(1, 200, false);
    EXPECT_THAT(stage.Speech.Phrases, testing::Not(testing::Contains(testing::Key("Topic"))));
    QTest::mouseClick(folder.childAt(SlotCenter(1, 0)), Qt::LeftButton);
    // The plan's host ends the screen with the code for its target; this stage's host leaves it open.
    EXPECT_EQ(folder.ModalResult(), ResultCode::None);
    EXPECT_EQ(FrameState().TargetParentID, 200);
    EXPECT_EQ(FrameState().TargetNodeID, int(ResultCode::Close));
}

TEST(FolderScreenLimits, ShowsAtMostThirtyChildrenInsideTheScreen)
{
    std::string children;
    for (int id = 201; id <= 231; ++id)
        children += Folder(id);
    TScreenStage stage(Layout::FaceLift, Folder(200, {}, children));
    auto& folder = stage.Open<TFolderForm>();
    folder.Setup(1, 200, false);
    QTest::mouseClick(folder.childAt(SlotCenter(30, 29)), Qt::LeftButton);
    EXPECT_EQ(stage.Result(), ResultCode(230));
}

// The dark styles give a caption no more than its picture's width; what is cut off shows when the mouse rests on it.
TEST(FolderScreenContent, ACutCaptionOfADarkStyleShowsWholeWhenPointedAt)
{
    Settings().KellithStyle = true;
    const std::string cut = "Plan your course with all the units that it has and all the tests";
    TScreenStage stage(Layout::Classic, Folder(200, "Name=\"" + cut + "\"") + Folder(300, R"(Name="Short")"));
    auto& folder = stage.Open<TFolderForm>();
    folder.Setup(0, 1, false);
    folder.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(folder.window()));
    for (const auto& [slot, tip] : {std::pair{1, std::string()}, {0, cut}}) {
        const QRect picture = ToQRect(GetFolderGrid(2).Slot(slot));
        const QPoint caption(picture.center().x(), picture.bottom() + 9);
        QWidget* label = folder.childAt(caption);
        ASSERT_NE(label, nullptr);
        QHelpEvent pointed(QEvent::ToolTip, label->mapFrom(&folder, caption), folder.mapToGlobal(caption));
        QCoreApplication::sendEvent(label, &pointed);
        const TGenericHintWindow* shown = ShownTextTooltip();
        EXPECT_EQ(shown != nullptr, !tip.empty()) << slot;
        EXPECT_EQ(shown ? shown->Text().toStdString() : std::string(), tip) << slot;
    }
}
