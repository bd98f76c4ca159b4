#include "base/graphics/TextOutput.h"
#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/export/PlanBackup.h"
#include "plan/window/ExamDefinitionViewer.h"
#include "plan/window/FilterPane.h"
#include "plan/window/HeaderSortViewer.h"
#include "plan/window/HelpPane.h"
#include "plan/window/PlanTreeView.h"
#include "plan/window/SagiPlanForm.h"
#include "plan/window/SearchSagiPlanDialog.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"
#include "platform/core/Zip.h"
#include "platform/gui/QtConvert.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/dialogs/DialogAnswers.h"
#include "support/plan/PlanCourse.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int G = GrammarExercise;

// A frame whose screens open at once.
struct TInstantFrame : IPlanWindowHost, ICourseScreen
{
    ICourseScreen* CurrentScreen() override { return InTransit ? nullptr : this; }
    void WritePlanDelta(const std::string& document) override
    {
        if (Store)
            Store->WritePlanDelta(document);
    }
    void SaveWholePlan() override
    {
        if (Store)
            Store->SaveWholePlan();
    }
    TLanguage AdjustDisplayLanguage(TLanguage language) override { return language; }
    void OpenHelp(const QString& topic) override { Help = topic; }
    void OpenDocument(const QString& path) override { Documents << path; }
    void RunSetup(const QString&) override {}
    void StopTutor() override {}
    bool CourseHasVideo() override { return false; }
    QStringList Documents;

    TPlanNodeKey NodeKey() const override { return Shown; }
    bool CanLeave() override { return Leavable; }
    void CloseWithResult(ResultCode result) override
    {
        Results.push_back(result);
        Leave();
        Shown = {FrameState().TargetParentID, FrameState().TargetNodeID};
    }
    void LeaveScreenThen(std::function<void()> work) override
    {
        Results.push_back(ResultCode::GoToTarget);
        Leave();
        InTransit = true;
        work();
        InTransit = false;
        Shown = {FrameState().TargetParentID, FrameState().TargetNodeID};
    }
    // As a screen stores what it holds when it is left.
    void Leave()
    {
        if (OnLeave)
            OnLeave();
    }
    int GetElapsedSeconds() override { return Seconds; }
    QString GetHelpContext() override { return {}; }
    QString GetHelpKeyword() override { return "TFillText"; }
    void InitializeForm() override {}
    void Rebuild() override
    {
        if (OnRebuild)
            OnRebuild();
    }
    void ClearNavBar() override {}
    void BuildNavBar() override {}
    void PrepareShow() override {}

    TPlanNodeKey Shown{0, 1};
    std::function<void()> OnRebuild;
    std::function<void()> OnLeave;
    int Seconds = 0;
    bool Leavable = true;
    // Between two screens.
    bool InTransit = false;
    std::vector<ResultCode> Results;
    QString Help;
    // Where the plan is kept as the folder store keeps it; nowhere when empty.
    TMemoryPlanHost* Store = nullptr;
};

// What a test sets of the program's shared values (the course's settings, the frame's flags, the learner's and the
// run's options) goes with it: the next test starts from the values the program had before.
class TSharedValuesKept
{
public:
    TSharedValuesKept() = default;
    TSharedValuesKept(const TSharedValuesKept&) = delete;
    TSharedValuesKept& operator=(const TSharedValuesKept&) = delete;
    ~TSharedValuesKept()
    {
        Settings() = settings_;
        FrameState() = frame_;
        LearnerOptions() = learner_;
        RunOptions() = run_;
    }

private:
    const TCourseSettings settings_ = Settings();
    const TFrameState frame_ = FrameState();
    const TLearnerOptions learner_ = LearnerOptions();
    const TRunOptions run_ = RunOptions();
};

class PlanWindow : public testing::Test
{
protected:
    void CreateFormWith(const std::string& nodes)
    {
        images.ReloadImageLists();
        images.LoadImageLists();
        form = CreateForm<TSagiPlanForm>(frame);
        TPlanCourse::Build(*form, nodes);
        form->RefreshView();
    }

    void Open()
    {
        CreateFormWith(Folder(10, R"(InitExpanded="True" NAME="Unit")", Exercises(G, 3)) +
                       Folder(11, R"(CourseMyExercises="True" NAME="Mine")") + Folder(12, R"(Disabled="True")") +
                       WordFolders());
        form->ArrangePanes();
        form->resize(600, 600);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return Tree().hasFocus(); }));
    }

    // A plan whose exam holds copies of the unit's three exercises as its questions, which are selected.
    TPlanNode& OpenExamOfThreeExercises()
    {
        FrameState().MyExamsPresent = true;
        CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 3)) + Folder(60, R"(MyExams="True")"));
        form->show();
        TPlanNode& questions = *form->FindSection(&TNodeProxy3::ExamExercises);
        for (const TPlanNode* exercise : Node(10).Children())
            form->CopyTo(*exercise, *questions.PrevSibling(), AttachMode::AddChildLast, TSagiPlan::CopyMode::Verbatim);
        form->MakeOnlySelected(questions);
        form->SetFocusedNode(&questions);
        return questions;
    }

    TPlanTreeView& Tree() const { return form->CourseBuilderTree(); }

    // The plan's own windows have no meta-objects of their own.
    template <class Window>
    Window* Find() const
    {
        for (QWidget* child : form->findChildren<QWidget*>()) {
            if (auto* window = dynamic_cast<Window*>(child))
                return window;
        }
        return nullptr;
    }
    TPlanNode& Node(int id) const { return *form->FindNodeByID(id); }

    void Click(const TPlanNode& node, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, keys,
                          Tree().viewport()->mapFromGlobal(Tree().CaptionRect(&node).center()));
        QCoreApplication::processEvents();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers keys = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, keys);
        QCoreApplication::processEvents();
    }

    // Made first, so that it restores the values once everything else has gone.
    TSharedValuesKept kept;
    TPlanCourse course;
    TImageModule images;
    TInstantFrame frame;
    TFormPtr<TSagiPlanForm> form;
};

} // namespace

TEST_F(PlanWindow, AClickOpensANodeOnceUnlessItIsLockedOrTheScreenRefuses)
{
    Open();
    Click(Node(G));
    Click(Node(G));
    Click(Node(12));
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, {50, Tree().viewport()->height() - 5});
    EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G)));
    EXPECT_THAT(frame.Results, ElementsAre(ResultCode::GoToTarget));
    EXPECT_EQ(FrameState().TargetState, asExercise);

    frame.Leavable = false;
    Click(Node(G + 1));
    EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G)));
    EXPECT_EQ(Tree().Model().NodeAt(Tree().currentIndex()), &Node(G));

    form->close();
    EXPECT_EQ(frame.Results.back(), ResultCode::Close);
    EXPECT_TRUE(form->isVisible());
}

// As while a print opens screens one after the other.
TEST_F(PlanWindow, AClickOpensNothingWhileTheSelectionFollowsSomeoneElse)
{
    Open();
    {
        const TSagiPlan::TSelectionSync sync(*form);
        Click(Node(G));
        EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G)));
        EXPECT_TRUE(frame.Results.empty());
    }
    Click(Node(G + 1));
    EXPECT_THAT(frame.Results, ElementsAre(ResultCode::GoToTarget));
}

TEST_F(PlanWindow, WhatTheLearnerChoosesWhileAScreenIsOnItsWayOutlivesItsArrival)
{
    Open();
    Click(Node(G));
    // Clicked while there is no screen: opened once the next one is up.
    frame.InTransit = true;
    Click(Node(G + 1));
    EXPECT_THAT(frame.Results, ElementsAre(ResultCode::GoToTarget));
    frame.InTransit = false;
    form->ScreenShown(10, G);
    EXPECT_TRUE(WaitFor([&] { return frame.Results.size() == 2; }));
    EXPECT_EQ(frame.Shown, (TPlanNodeKey{10, G + 1}));
    EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G + 1)));
    form->ScreenShown(10, G + 1);

    // Pressed, as a drag begins, while the screen that the plan asked for is on its way.
    const QPoint third = Tree().viewport()->mapFromGlobal(Tree().CaptionRect(&Node(G + 2)).center());
    form->OpenNode(&Node(G));
    QTest::mousePress(Tree().viewport(), Qt::LeftButton, {}, third);
    form->ScreenShown(10, G);
    EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G + 2)));
    QTest::mouseRelease(Tree().viewport(), Qt::LeftButton, {}, third);
    EXPECT_TRUE(WaitFor([&] { return frame.Shown == TPlanNodeKey{10, G + 2}; }));

    // Without a choice on the way, the node on show is selected.
    form->ScreenShown(10, G + 2);
    form->ScreenShown(10, G);
    EXPECT_THAT(form->SelectedNodes(), ElementsAre(&Node(G)));
}

TEST_F(PlanWindow, AFolderIsMadeFilledRenamedAndDeletedByKeys)
{
    Open();
    Click(Node(G));
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    Click(Node(11));
    Press(Qt::Key_Insert);
    ASSERT_EQ(Node(11).ChildCount(), 1);
    TPlanNode& folder = *Node(11).FirstChild();
    Click(folder);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(folder.ChildCount(), 3);

    Press(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), "Hard ones");
    Press(Qt::Key_Return);
    EXPECT_EQ(form->GetNodeCaption(&folder), "Hard ones");

    TPlanEditor editor(*form);
    Click(*folder.Child(0));
    Click(*folder.Child(1), Qt::ControlModifier);
    editor.DropSelection(*folder.Child(2), DropPlace::On, false);
    EXPECT_THAT((std::vector{folder.Child(0)->ID(), folder.Child(1)->ID()}), ElementsAre(G + 2, G));

    Click(folder, Qt::ControlModifier);
    Click(Node(10), Qt::ControlModifier);
    course.Boxes.Answers = {MessageButton::Yes};
    Press(Qt::Key_Delete);
    EXPECT_EQ(Node(11).ChildCount(), 0);
    EXPECT_EQ(Node(10).ChildCount(), 3);
}

TEST_F(PlanWindow, ADragRestingOnAClosedFolderOpensItButNeverClosesAnOpenOne)
{
    Open();
    Tree().collapse(Tree().Model().IndexOf(&Node(10)));
    ASSERT_FALSE(Node(10).IsExpanded());
    QMimeData data;
    data.setData(PlanDragFormat, {});
    QDragEnterEvent enter({1, 1}, Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Tree().viewport(), &enter);
    const auto rest = [&](const TPlanNode& node) {
        const QPoint at = Tree().viewport()->mapFromGlobal(Tree().CaptionRect(&node).center());
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Tree().viewport(), &move);
    };

    rest(Node(10));
    EXPECT_TRUE(WaitFor([&] { return Node(10).IsExpanded(); }, 5'000));
    rest(Node(11));
    rest(Node(10));
    EXPECT_FALSE(WaitFor([&] { return !Node(10).IsExpanded(); }, 2'000));
}

TEST_F(PlanWindow, TypingFindsAWord)
{
    Open();
    form->SelectNode(53, FirstWord);
    QTest::keyClicks(&Tree(), "word23");
    EXPECT_TRUE(WaitFor([&] { return frame.Shown == TPlanNodeKey{53, FirstWord + 23}; }));
}

// A column that the learner hid keeps the width it had, for when it is shown again.
TEST_F(PlanWindow, TheColumnLayoutSurvivesCompactModeAndARestart)
{
    Open();
    const int date = int(PlanColumn::Date), time = int(PlanColumn::Time);
    Tree().Header().resizeSection(date, 77);
    Tree().Header().moveSection(Tree().Header().visualIndex(date), 1);
    Tree().Header().resizeSection(time, 90);
    Tree().Header().setSectionHidden(time, true);
    TMemoryStream layout;
    form->SaveColumnLayout(layout);

    LearnerOptions().Compact = true;
    form = CreateForm<TSagiPlanForm>(frame);
    form->LoadColumnLayout(&layout);
    EXPECT_TRUE(Tree().isColumnHidden(date));
    Tree().Header().SetCompact(false);
    EXPECT_EQ(Tree().columnWidth(date), 77);
    EXPECT_EQ(Tree().Header().visualIndex(date), 1);
    ASSERT_TRUE(Tree().isColumnHidden(time));
    Tree().Header().setSectionHidden(time, false);
    EXPECT_EQ(Tree().columnWidth(time), 90);
}

// One that cannot be read throws, so that the frame keeps it rather than have the next save write over it; the plan
// then has the course's columns, in the mode that the learner left it in.
TEST_F(PlanWindow, AStoredLayoutIsTakenOnlyWhenItCanBeRead)
{
    Open();
    const int date = int(PlanColumn::Date);
    const int courseWidth = Tree().columnWidth(date);
    Tree().Header().resizeSection(date, courseWidth + 20);
    TMemoryStream stored;
    form->SaveColumnLayout(stored);
    const std::string layout = stored.Bytes();
    ASSERT_TRUE(layout.starts_with("<?xml"));
    std::string damaged = layout;
    damaged.erase(damaged.find("<column"), 1);
    const struct
    {
        std::string document;
        bool readable;
        int width;
    } cases[] = {
        {layout, true, courseWidth + 20},
        {layout.substr(layout.find('\n') + 1), false, courseWidth},
        {damaged, false, courseWidth},
        {{}, true, courseWidth},
    };
    for (const bool compact : {false, true}) {
        for (const auto& [document, readable, width] : cases) {
            SCOPED_TRACE(testing::Message() << document.substr(0, 20) << (compact ? ", compact" : ""));
            LearnerOptions().Compact = compact;
            form = CreateForm<TSagiPlanForm>(frame);
            TMemoryStream stream;
            stream.Bytes() = document;
            if (readable)
                EXPECT_NO_THROW(form->LoadColumnLayout(&stream));
            else
                EXPECT_THROW(form->LoadColumnLayout(&stream), EUnitListError);
            EXPECT_EQ(Tree().isColumnHidden(date), compact);
            Tree().Header().SetCompact(false);
            EXPECT_EQ(Tree().columnWidth(date), width);
        }
    }
}

// The plan collapses to the focused node as it enters compact mode; without one, and on leaving, it stays as it is.
TEST_F(PlanWindow, CompactModeCollapsesThePlanOnlyToAFocusedNode)
{
    Settings().ModeToolButtonVisible = Settings().SagiPaneSupport = Settings().AutoCollapseSP = true;
    LearnerOptions().Compact = false;
    Open();
    auto* mode = form->findChild<QToolButton*>("ModeToolButton");
    ASSERT_TRUE(mode && mode->isVisibleTo(form.get()));
    form->SetFocusedNode(nullptr);
    mode->click();
    ASSERT_TRUE(LearnerOptions().Compact);
    EXPECT_TRUE(Node(10).IsExpanded());
    mode->click();
    EXPECT_TRUE(Node(10).IsExpanded());

    form->SetFocusedNode(&Node(11));
    mode->click();
    EXPECT_FALSE(Node(10).IsExpanded());
}

// A layout stored where every column was on show brings back none of those that the course or its style leaves out,
// neither after compact mode; nor does the header's menu offer them. A plan without a header keeps its own widths.
TEST_F(PlanWindow, AStoredLayoutBringsBackNoColumnThatTheCourseLeavesOut)
{
    using enum PlanColumn;
    constexpr int StoredWidth = 60;
    Open();
    for (int section = 0; section < PlanColumnCount; ++section)
        Tree().Header().setSectionHidden(section, false);
    Tree().Header().resizeSection(int(Content), StoredWidth);
    TMemoryStream everything;
    form->SaveColumnLayout(everything);
    const TCourseSettings usual = Settings();

    const struct
    {
        std::function<void(TCourseSettings&)> Set;
        std::vector<PlanColumn> Shown;
        bool HasHeader;
    } courses[] = {
        {[](TCourseSettings& s) { s.KellithStyle = true; }, {Caption, Content, Pronunciation, Bookmark, Filler}, false},
        {[](TCourseSettings& s) { s.ReducedSP = true; }, {Caption, Content, Filler}, false},
        {[](TCourseSettings& s) { s.NoLevelColumn = true; },
         {Caption, Content, Pronunciation, Date, Time, Type, Options, Bookmark, Filler},
         true},
        {[](TCourseSettings& s) { s.InvisibleColumns = "7,8,11"; },
         {Caption, Content, Pronunciation, Type, Options, Category, Level, Filler},
         true},
    };
    const auto shownColumns = [&] {
        std::vector<PlanColumn> shown;
        for (int position = 0; position < PlanColumnCount; ++position) {
            if (const int section = Tree().Header().logicalIndex(position); !Tree().Header().isSectionHidden(section))
                shown.push_back(PlanColumn(section));
        }
        return shown;
    };
    for (const auto& [set, shown, hasHeader] : courses) {
        Settings() = usual;
        set(Settings());
        for (const bool compact : {false, true}) {
            LearnerOptions().Compact = compact;
            form = CreateForm<TSagiPlanForm>(frame);
            form->LoadColumnLayout(&everything);
            Tree().Header().SetCompact(false);
            EXPECT_EQ(shownColumns(), shown) << shown.size() << compact;
            EXPECT_EQ(Tree().columnWidth(int(Content)) == StoredWidth, hasHeader) << shown.size() << compact;
        }
        TPlanHeader& header = Tree().Header();
        QContextMenuEvent asked(QContextMenuEvent::Mouse, {5, 5}, header.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(header.viewport(), &asked);
        auto* menu = header.findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().size(), std::ssize(shown) - 2) << shown.size();
        delete menu;
    }
}

// A plan without a header hides the columns that it cannot name, and gives the learner nothing to change them with. It
// hands on the layout that the learner made in a plan with a header on the same profile, and makes up none of its own.
TEST_F(PlanWindow, APlanWithoutAHeaderHandsOnTheLearnersLayoutAndMakesNone)
{
    using enum PlanColumn;
    LearnerOptions().Compact = false;
    Open();
    TPlanHeader& made = Tree().Header();
    made.resizeSection(int(Date), 77);
    made.moveSection(made.visualIndex(int(Date)), 1);
    made.setSectionHidden(int(Type), true);
    TMemoryStream learners;
    form->SaveColumnLayout(learners);
    const TCourseSettings usual = Settings();

    for (const auto& withoutHeader : std::initializer_list<std::function<void(TCourseSettings&)>>{
             [](TCourseSettings& s) { s.ReducedSP = true; }, [](TCourseSettings& s) { s.KellithStyle = true; }}) {
        Settings() = usual;
        withoutHeader(Settings());
        form = CreateForm<TSagiPlanForm>(frame);
        form->LoadColumnLayout(nullptr);
        TMemoryStream none;
        form->SaveColumnLayout(none);
        EXPECT_EQ(none.Size(), 0);
        form = CreateForm<TSagiPlanForm>(frame);
        form->LoadColumnLayout(&learners);
        TMemoryStream handedOn;
        form->SaveColumnLayout(handedOn);

        Settings() = usual;
        form = CreateForm<TSagiPlanForm>(frame);
        form->LoadColumnLayout(&handedOn);
        const TPlanHeader& header = Tree().Header();
        EXPECT_EQ(header.sectionSize(int(Date)), 77);
        EXPECT_EQ(header.visualIndex(int(Date)), 1);
        EXPECT_TRUE(header.isSectionHidden(int(Type)));
        for (const PlanColumn shown : {Content, Pronunciation, Time, Options})
            EXPECT_FALSE(header.isSectionHidden(int(shown))) << int(shown);
    }
}

// The caption column gives up a few pixels rather than let the view cut the column at its right edge, or takes a few
// to push a column that would lack more out of view; it takes back its width when the view grows, and leaves a width
// that the learner chose alone.
TEST_F(PlanWindow, TheColumnAtTheRightEdgeIsNotCut)
{
    Open();
    TPlanHeader& header = Tree().Header();
    const int caption = int(PlanColumn::Caption);
    const auto setViewWidth = [&](int width) {
        form->resize(form->width() + width - header.viewport()->width(), form->height());
        ASSERT_TRUE(WaitFor([&] { return header.viewport()->width() == width; }));
    };
    // With every column in view.
    setViewWidth(header.length() + 100);
    const int defaultWidth = header.sectionSize(caption);
    const auto cutColumn = [&] {
        for (int section = 0; section < header.count(); ++section) {
            const int left = header.sectionViewportPosition(section), width = header.viewport()->width();
            if (!header.isSectionHidden(section) && section != int(PlanColumn::Filler) && left < width &&
                left + header.sectionSize(section) > width)
                return section;
        }
        return -1;
    };
    // Where the third column after the caption ends.
    const int edge = defaultWidth + header.sectionSize(header.logicalIndex(1)) +
                     header.sectionSize(header.logicalIndex(2)) + header.sectionSize(header.logicalIndex(3));

    for (const int lacking : {6, 21}) {
        setViewWidth(edge - lacking);
        EXPECT_EQ(cutColumn(), -1) << lacking;
        EXPECT_EQ(header.sectionSize(caption), defaultWidth - lacking);
    }
    // A column that lacks more than the caption gives leaves the view: a maximised face-lift plan showed "3" of
    // "30.12" there.
    const int next = header.sectionSize(header.logicalIndex(4));
    ASSERT_GT(next, 8 + 30);
    setViewWidth(edge + 8);
    EXPECT_EQ(cutColumn(), -1);
    EXPECT_EQ(header.sectionSize(caption), defaultWidth + 8);
    setViewWidth(edge + next);
    EXPECT_EQ(header.sectionSize(caption), defaultWidth);

    header.resizeSection(caption, 120);
    setViewWidth(edge - 6);
    EXPECT_EQ(header.sectionSize(caption), 120);
}

// The layout's widths suit short captions. This course's captions are their identifiers, longer than any, as "Datum"
// is for the date column's 40 pixels.
TEST_F(PlanWindow, EveryColumnShowsItsCaptionWhole)
{
    using enum PlanColumn;
    constexpr int Margins = 6;
    FrameState().WordFolderPresent = true;
    for (const bool faceLift : {true, false}) {
        Settings().FaceLiftStyle = faceLift;
        Open();
        const TPlanHeader& header = Tree().Header();
        const TFont font = GetFont(FontId::PlanHeader);
        for (const PlanColumn column :
             {Caption, Content, Pronunciation, Dictation, Date, Time, Type, Options, Category, Level, Bookmark}) {
            ASSERT_FALSE(header.isSectionHidden(int(column))) << int(column);
            EXPECT_GE(header.sectionSize(int(column)) - Margins, font.TextWidth(ColumnCaption(column)))
                << faceLift << " " << ColumnCaption(column).toStdString();
        }
    }
}

// A plan narrower than its caption column, as the one docked beside a course screen on a screen 1024 pixels wide, ends
// a caption at its edge with an ellipsis, also after scrolling sideways, where the view cut it with nothing to show
// that more follows; pointed at, the caption shows whole.
TEST_F(PlanWindow, ACaptionThatRunsPastTheViewsEdgeIsShortenedThere)
{
    constexpr int NarrowPlan = 140, Margin = 2;
    // The end of a shortened text: a letter and the dots.
    constexpr int Ending = 30;
    Settings().FaceLiftStyle = true;
    Open();
    // Narrower than its column.
    const QString caption(15, u'W');
    Node(11).Proxy.Name = caption;
    form->UpdateNodeCaption(Node(11).Proxy);
    QWidget& view = *Tree().viewport();
    form->resize(NarrowPlan, form->height());
    ASSERT_TRUE(WaitFor([&] { return view.width() < NarrowPlan; }));
    const int edge = view.width();
    ASSERT_GT(Tree().Header().sectionSize(int(PlanColumn::Caption)), edge + 30);
    ASSERT_FALSE(Node(11).IsSelected());
    const QRect row = Tree().visualRect(Tree().Model().IndexOf(&Node(11)));
    const auto shown = [&] {
        const QPoint corner = view.mapTo(view.window(), QPoint());
        return view.screen()
            ->grabWindow(view.window()->winId(), corner.x(), corner.y(), view.width(), view.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto ink = [&](const QImage& image, int from, int to) {
        int dark = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = from; x < to; ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        return dark;
    };
    for (const int scrolled : {0, 30}) {
        Tree().horizontalScrollBar()->setValue(scrolled);
        const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A text moved aside with the rest would keep its old end.
        EXPECT_TRUE(WaitFor([&] { return shown() == drawn; })) << scrolled;
        EXPECT_EQ(ink(drawn, edge - Margin, edge), 0) << scrolled;
        EXPECT_GT(ink(drawn, edge - Margin - Ending, edge - Margin), 0) << scrolled;
    }
    const QPoint spot(edge / 2, row.center().y());
    QHelpEvent pointed(QEvent::ToolTip, spot, view.mapToGlobal(spot));
    QCoreApplication::sendEvent(&view, &pointed);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_THAT(QToolTip::text().toStdString(), testing::HasSubstr(caption.toStdString()));
}

// The special style docks a plan without a header: the captions and all the result columns fit its width, and it
// needs no scrolling sideways.
TEST_F(PlanWindow, TheDockedPlanOfTheSpecialStyleShowsAllResultColumns)
{
    using enum PlanColumn;
    Settings().SpecialStyle = Settings().SagiPlanDocked = true;
    FrameState().WordFolderPresent = true;
    Open();
    form->resize(Settings().DockedSagiPlanWidth, form->height());
    ASSERT_TRUE(WaitFor([&] { return Tree().viewport()->width() <= form->width(); }));
    const TPlanHeader& header = Tree().Header();
    for (const PlanColumn column : {Content, Pronunciation, Dictation, Bookmark, Filler}) {
        ASSERT_FALSE(header.isSectionHidden(int(column)));
        EXPECT_LE(header.sectionPosition(int(column)) + header.sectionSize(int(column)), Tree().viewport()->width())
            << int(column);
    }
    EXPECT_EQ(Tree().horizontalScrollBar()->maximum(), 0);
}

// Without a header nothing names a column: such a plan shows the captions beside the pictures of the results and the
// bookmarks alone, and in the dark styles each of those takes no more room than its picture.
TEST_F(PlanWindow, AHeaderlessPlanShowsOnlyTheColumnsThatItsPicturesExplain)
{
    using enum PlanColumn;
    // A picture and its margins.
    constexpr int PictureRoom = 20;
    const struct
    {
        bool TCourseSettings::*Style;
        bool Narrow;
    } styles[] = {{&TCourseSettings::KellithStyle, true},
                  {&TCourseSettings::BrisolStyle, true},
                  {&TCourseSettings::SpecialStyle, true},
                  {&TCourseSettings::GrayStyle, false}};
    for (const auto& [style, narrow] : styles) {
        Settings().*style = true;
        Open();
        const TPlanHeader& header = Tree().Header();
        EXPECT_TRUE(header.isHidden());
        std::vector<PlanColumn> shown;
        for (int position = 0; position < header.count(); ++position) {
            if (const int section = header.logicalIndex(position); !header.isSectionHidden(section))
                shown.push_back(PlanColumn(section));
        }
        EXPECT_THAT(shown, ElementsAre(Caption, Content, Pronunciation, Bookmark, Filler));
        for (const PlanColumn column : {Content, Pronunciation, Bookmark})
            EXPECT_EQ(header.sectionSize(int(column)) <= PictureRoom, narrow) << int(column);
        Settings().*style = false;
    }
}

// Without pane support there is no help pane, whatever the course says of it. With it, the plan and the help below
// it fill the window: the face-lift help keeps five rows and its upright scroll bar; the classic one, in the window's
// colour, takes what the plan leaves at the height that the learner gave it last time, or 240 pixels.
TEST_F(PlanWindow, ThePlanAndItsHelpPaneFillTheWindowInBothLayouts)
{
    const struct
    {
        bool FaceLift, PaneSupport;
        int StoredPlanHeight;
    } layouts[] = {{false, false, -1}, {false, true, -1}, {false, true, 300}, {true, true, -1}, {true, true, 300}};
    for (const auto& [faceLift, paneSupport, stored] : layouts) {
        Settings().FaceLiftStyle = faceLift;
        Settings().SagiPaneSupport = paneSupport;
        Settings().HelpPaneEnabled = true;
        LearnerOptions().SagiPlanPaneHeight = stored;
        Open();
        const auto* help = form->findChild<QListWidget*>("HelpTree");
        ASSERT_TRUE(WaitFor([&] { return Tree().height() > 0; }));
        const int below = help->isVisible() ? help->mapTo(form.get(), QPoint(0, help->height())).y()
                                            : Tree().mapTo(form.get(), QPoint(0, Tree().height())).y();
        EXPECT_EQ(help->isVisible(), paneSupport) << faceLift << stored;
        EXPECT_EQ(below, form->height()) << faceLift << stored;
        if (paneSupport) {
            EXPECT_GE(help->height(), faceLift ? THelpPane::RowCount * THelpPane::RowHeight : 80);
            EXPECT_LE(help->height(), faceLift ? THelpPane::RowCount * THelpPane::RowHeight : form->height());
            EXPECT_EQ(help->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, faceLift);
            EXPECT_EQ(help->palette().color(QPalette::Base) == ToQColor(GetSchemeColor(SchemeColor::Background)),
                      !faceLift);
            if (!faceLift) {
                EXPECT_EQ(form->GetPlanPaneHeight(), stored > 0 ? stored : 240);
            }
        }
        form.reset();
    }
}

TEST_F(PlanWindow, TheFilterShowsOneBranchAndHelpFollowsTheNode)
{
    Settings().FilterPaneEnabled = Settings().HelpPaneEnabled = Settings().SagiPaneSupport = true;
    Open();
    EXPECT_FALSE(Node(11).IsVisible());
    QTest::mouseClick(form->findChild<QWidget*>("FilterTree"), Qt::LeftButton, {}, {50, 30});
    EXPECT_TRUE(WaitFor([&] { return frame.Shown.ID == 11; }));
    EXPECT_FALSE(Node(10).IsVisible());
    form->SelectNode(10, G);
    EXPECT_TRUE(Node(10).IsVisible());

    Node(G).Proxy.HelpTip3 = "*";
    Node(G).Proxy.HelpTip4 = "TFillText";
    Settings().HelpPaneNoVideos = true;
    EXPECT_THAT(THelpTopics().TopicsFor(Node(G), "TFillText", false), ElementsAre("TExerciseHowTo", "TFillText"));
}

// As narrow as the face-lift layout makes it on a small screen, the filter cuts what does not fit.
TEST_F(PlanWindow, TheFilterShowsACutCaptionWholeWhenPointedAt)
{
    constexpr int NarrowPlan = 140, RowHeight = 26;
    Settings().FilterPaneEnabled = Settings().FaceLiftStyle = true;
    Open();
    const QString cut = "Units of the course and the tests between them";
    Node(10).Proxy.Name = cut;
    form->resize(NarrowPlan, form->height());
    QWidget& filter = *form->findChild<QWidget*>("FilterTree");
    ASSERT_TRUE(WaitFor([&] { return filter.width() <= NarrowPlan; }));
    for (const auto& [row, tip] : {std::pair{1, QString()}, {0, cut}}) {
        const QPoint spot(filter.width() / 3, row * RowHeight + RowHeight / 2);
        QHelpEvent pointed(QEvent::ToolTip, spot, filter.mapToGlobal(spot));
        QCoreApplication::sendEvent(&filter, &pointed);
        EXPECT_EQ(QToolTip::isVisible(), !tip.isEmpty()) << row;
        EXPECT_THAT(QToolTip::text().toStdString(), testing::HasSubstr(tip.toStdString()));
    }
}

// A branch gets its bar once something of it is done; until then its caption has the bar's room too.
TEST_F(PlanWindow, AFilterRowShowsABarOnceSomethingOfItsBranchIsDone)
{
    constexpr int RowHeight = 26, BarInset = 10, BarWidth = 100;
    Settings().FilterPaneEnabled = true;
    Open();
    auto& filter = *form->findChild<QWidget*>("FilterTree");
    const QPoint inBar(filter.width() - BarInset - BarWidth + 5, RowHeight / 2);
    // Too long to fit beside a bar, short enough for a row without one.
    QString caption = "Unit";
    while (UniGetTextExtent(GetFont(FontId::FilterTree), caption).Width < filter.width() - BarWidth)
        caption += " more";
    Node(10).Proxy.Name = caption;
    const auto captionTipShown = [&] {
        const QPoint spot(filter.width() / 3, RowHeight / 2);
        QHelpEvent pointed(QEvent::ToolTip, spot, filter.mapToGlobal(spot));
        QCoreApplication::sendEvent(&filter, &pointed);
        return QToolTip::isVisible();
    };
    for (const bool done : {false, true}) {
        if (done)
            form->StoreContentResult(10, G, 90);
        dynamic_cast<TCustomControl&>(filter).Invalidate();
        const QColor shown = filter.grab().toImage().pixelColor(inBar);
        EXPECT_EQ(shown == ToQColor(GetSchemeColor(SchemeColor::ScoreGood)), done);
        EXPECT_EQ(captionTipShown(), done);
        QToolTip::hideText();
    }
}

// An intro's content score counts in no average: the bar shows one of the two exercises done, in the colour of its
// score.
TEST_F(PlanWindow, AFilterBarLeavesOutAScoreThatCountsInNoAverage)
{
    constexpr int RowHeight = 26, BarInset = 10, BarWidth = 100;
    Settings().FilterPaneEnabled = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 2) + Exercises(GrammarIntro, 1)));
    form->ArrangePanes();
    form->resize(600, 600);
    form->show();
    form->StoreContentResult(10, G, 60);
    form->StoreContentResult(10, GrammarIntro, 0);
    auto& filter = *form->findChild<QWidget*>("FilterTree");
    dynamic_cast<TCustomControl&>(filter).Invalidate();
    const QImage shown = filter.grab().toImage();
    const int barLeft = filter.width() - BarInset - BarWidth;
    const QColor fair = ToQColor(GetSchemeColor(SchemeColor::ScoreFair));
    EXPECT_EQ(shown.pixelColor(barLeft + BarWidth / 4, RowHeight / 2), fair);
    EXPECT_NE(shown.pixelColor(barLeft + BarWidth * 3 / 4, RowHeight / 2), fair);
}

// The chosen row, and the one under the mouse, stand out from the others in black.
TEST_F(PlanWindow, TheFilterWritesTheRowsNotChosenInGray)
{
    constexpr int RowHeight = 26;
    Settings().FilterPaneEnabled = true;
    Open();
    auto& filter = *form->findChild<QWidget*>("FilterTree");
    const auto darkest = [&](int row) {
        const QImage shown = filter.grab().toImage();
        int least = 255;
        for (int y = row * RowHeight + 2; y < (row + 1) * RowHeight - 2; ++y) {
            for (int x = 0; x < filter.width() / 2; ++x)
                least = std::min(least, qGray(shown.pixel(x, y)));
        }
        return least;
    };
    EXPECT_LT(darkest(0), 30);
    EXPECT_EQ(darkest(1), qGray(ToQColor(clGray).rgb()));
}

TEST_F(PlanWindow, AnUnlockedBranchGetsItsFilterRowAtOnce)
{
    Settings().FilterPaneEnabled = true;
    Open();
    form->SelectNode(10, G + 1);
    form->SetDisabled(Node(12), false);

    auto* filter = form->findChild<QWidget*>("FilterTree");
    QTest::mouseClick(filter, Qt::LeftButton, {}, {50, 60});
    EXPECT_TRUE(WaitFor([&] { return frame.Shown.ID == 12; }));
    QTest::mouseClick(filter, Qt::LeftButton, {}, {50, 10});
    EXPECT_TRUE(WaitFor([&] { return frame.Shown.ID == G + 1; }));
}

// Words are learnt through a translation: in the course's own language they are neither listed nor chosen, just as
// when the Player starts in that language, and they come back with another language.
TEST_F(PlanWindow, TheWordsRowFollowsTheLearnersLanguageAsAtAStart)
{
    constexpr int RowHeight = 26;
    Settings().FilterPaneEnabled = true;
    Open();
    auto& filter = *Find<TFilterPane>();
    const auto rowsShown = [&] {
        std::vector<int> ids;
        for (const auto& [id, bounds] : filter.ChoosableRows())
            ids.push_back(id);
        return std::pair{ids, filter.height() / RowHeight};
    };
    QTest::mouseClick(&filter, Qt::LeftButton, {}, {50, 2 * RowHeight + 10});
    ASSERT_TRUE(WaitFor([&] { return Node(50).Contains(form->FindNode(frame.Shown)); }));

    form->Menus().OnLanguage(ProjectInterface().GetCourseLanguage());
    const auto switched = rowsShown();
    EXPECT_EQ(switched, std::pair(std::vector{10, 11}, 2));
    EXPECT_FALSE(Node(50).IsVisible());
    EXPECT_EQ(filter.SelectedBranch(), &Node(10));
    form->RefreshView();
    EXPECT_EQ(rowsShown(), switched);

    form->Menus().OnLanguage(LANG_FRENCH);
    EXPECT_EQ(rowsShown(), std::pair(std::vector{10, 11, 50}, 3));
    QTest::mouseClick(&filter, Qt::LeftButton, {}, {50, 2 * RowHeight + 10});
    EXPECT_TRUE(Node(50).IsVisible());
    EXPECT_FALSE(Node(10).IsVisible());
}

// The folder screen shown anew in the new language greys the words' tile, or gives it back, as a start would.
TEST_F(PlanWindow, AFolderScreenShownAnewFindsTheWordsAsTheNewLanguageLeavesThem)
{
    Open();
    FrameState().ApplicationState = asFolder;
    std::vector<bool> wordsPutAway;
    frame.OnRebuild = [&] { wordsPutAway.push_back(Node(50).IsDisabled()); };
    form->Menus().OnLanguage(ProjectInterface().GetCourseLanguage());
    form->Menus().OnLanguage(LANG_FRENCH);
    EXPECT_THAT(wordsPutAway, ElementsAre(true, false));
}

TEST_F(PlanWindow, TheCardsBeingLearntStayOutOfSight)
{
    Open();
    const TPlanNode& card = *form->OpenCardCompartment(&Node(53), false);
    form->SelectNode(53, card.ID());
    EXPECT_TRUE(Tree().isExpanded(Tree().Model().IndexOf(&Node(50))));
    EXPECT_FALSE(Tree().isExpanded(Tree().Model().IndexOf(&Node(53))));
}

TEST_F(PlanWindow, CellsShowAveragesAndRemovingBookmarksAsksOnce)
{
    Open();
    form->StoreContentResult(10, G, 90);
    EXPECT_EQ(CellText(Node(10), PlanColumn::Content), "30");
    EXPECT_NE(CellImage(Node(10), PlanColumn::Content), CellImage(Node(G), PlanColumn::Content));

    Click(Node(G));
    Press(Qt::Key_A, Qt::ControlModifier);
    form->Menus().Execute(PlanCommand::InsertBookmark);
    Node(G).Proxy.BookmarkText = Node(G + 1).Proxy.BookmarkText = "Again!";
    course.Boxes.Texts.clear();
    course.Boxes.Answers = {MessageButton::No};
    form->Menus().Execute(PlanCommand::RemoveBookmark);
    EXPECT_EQ(course.Boxes.Texts.size(), 1);
    EXPECT_TRUE(Node(G + 1).Proxy.GetBookmarkVisible() && Node(10).Proxy.GetBookmarkOutline());
    EXPECT_FALSE(Node(G + 2).Proxy.GetBookmarkVisible());
}

// An exercise with voice commands has the picture of item recognition; a dialog or unit text that shares its ID
// has its own.
TEST_F(PlanWindow, TheTypeColumnAsksTheExercisesOnlyForExercises)
{
    constexpr int Spoken = 400'100;
    TTableWriter exercises = PlanCourseTables(40, 50).at(1);
    exercises.NamedRow(
        {{"ID", Spoken}, {"EXTYPE", TExerciseType::FillGap}, {"OPTIONFLAGS", int(ExerciseOption::VoiceCommands)}});
    course.Patch(TContainerWriter().Add(exercises));
    ExerciseInterface().Open(false);
    const std::string id = std::to_string(Spoken);
    CreateFormWith(Folder(10, {}, "<exercise ID=\"" + id + "\"/>\n") +
                   Folder(11, {}, "<unittext ID=\"" + id + "\"/>\n<dialog ID=\"" + id + "\"/>\n"));

    EXPECT_EQ(CellImage(*Node(10).FirstChild(), PlanColumn::Type), KindImageIndex(int(TExerciseType::ItemRecognition)));
    for (TPlanNode* unit : Node(11).Children()) {
        EXPECT_EQ(CellImage(*unit, PlanColumn::Type), unit->Proxy.ImageIndex) << unit->Kind();
        EXPECT_NE(CellImage(*unit, PlanColumn::Type), KindImageIndex(int(TExerciseType::ItemRecognition)));
    }
    EXPECT_EQ(CellText(*Node(11).Child(1), PlanColumn::Type), GetAppText(AppTypeHintDialog));
}

TEST_F(PlanWindow, ASearchResultOutlivesItsFolder)
{
    Open();
    TSearchForm search(*form, nullptr);
    search.show();
    auto* terms = search.findChild<QLineEdit*>();
    terms->setText("#" + QString::number(G));
    QTest::keyClick(terms, Qt::Key_Return);
    const QListWidgetItem* row = search.findChild<QListWidget*>()->item(0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->text().endsWith(" · Unit"));
    form->DeleteNode(*form->FindNodeByID(10));
    EXPECT_TRUE(row->text().endsWith(" · ?"));
}

// Rows that are on show follow the plan's captions into another language, without a new search.
// The course teaches English to a learner of French. Its plan names its nodes in French, as its menus and headers are,
// whether or not the learner last showed the screens' texts translated; only that switch itself, and the learner's
// choice of another language, change the captions' language.
TEST_F(PlanWindow, CaptionsComeUpInTheLanguageOfTheMenus)
{
    for (const bool translated : {false, true}) {
        SCOPED_TRACE(translated);
        ProjectInterface().Translated = translated;
        CreateFormWith(Folder(10, R"(CaptionID="1")"));
        EXPECT_EQ(TSagiPlan::GetNodeCaption(&Node(10)), "Sujet");
    }
    ProjectInterface().Translated = false;
    SendMessage(form.get(), AppMessage::SwitchLanguage, false);
    EXPECT_EQ(TSagiPlan::GetNodeCaption(&Node(10)), "Topic");
    SendMessage(form.get(), AppMessage::SwitchLanguage, true);
    EXPECT_EQ(TSagiPlan::GetNodeCaption(&Node(10)), "Sujet");
    SendMessage(form.get(), AppMessage::SwitchLanguage, false);
    form->Menus().OnLanguage(LANG_FRENCH);
    EXPECT_EQ(TSagiPlan::GetNodeCaption(&Node(10)), "Sujet");
}

TEST_F(PlanWindow, SearchResultsFollowTheCaptionsIntoAnotherLanguage)
{
    CreateFormWith(Folder(10, R"(CaptionID="1")", Exercises(G, 2)));
    Node(G).Proxy.CaptionID = 1;
    form->UpdateNodeCaption(Node(G).Proxy);
    form->show();
    form->Menus().Execute(PlanCommand::Search);
    auto* search = Find<TSearchForm>();
    ASSERT_TRUE(search && QTest::qWaitForWindowExposed(search));
    auto* terms = search->findChild<QLineEdit*>();
    terms->setText("#" + QString::number(G));
    QTest::keyClick(terms, Qt::Key_Return);
    auto* results = search->findChild<QListWidget*>();
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Sujet · Sujet");

    struct TPaints : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::Paint;
            return false;
        }
        int Count = 0;
    } paints;
    // Until the rows have been painted in French: what is painted next, is painted for the change.
    results->viewport()->installEventFilter(&paints);
    ASSERT_TRUE(WaitFor([&] { return paints.Count > 0; }, 2'000));
    QCoreApplication::processEvents();
    paints.Count = 0;
    form->SetCaptionLanguage(LANG_ENGLISH);
    EXPECT_EQ(results->item(0)->text(), "Topic · Topic");
    EXPECT_TRUE(WaitFor([&] { return paints.Count > 0; }, 2'000));
}

// The nothing-found text stands over the empty list, and the list stays put.
TEST_F(PlanWindow, TheNothingFoundTextStandsOverTheList)
{
    Open();
    form->Menus().Execute(PlanCommand::Search);
    auto* search = Find<TSearchForm>();
    ASSERT_TRUE(search && QTest::qWaitForWindowExposed(search));
    auto* terms = search->findChild<QLineEdit*>();
    auto* results = search->findChild<QListWidget*>();
    const QRect listPlace = results->geometry();
    terms->setText("xyz");
    QTest::keyClick(terms, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(results->count(), 0);
    QLabel* notFound = nullptr;
    for (QLabel* label : search->findChildren<QLabel*>())
        notFound = label->isVisible() && label->text() != GetAppText(AppSearchForCaption) ? label : notFound;
    ASSERT_TRUE(notFound);
    EXPECT_EQ(results->geometry(), listPlace);
    const QWidget* list = results->viewport();
    EXPECT_TRUE(QRect(list->mapToGlobal(QPoint()), list->size())
                    .contains(QRect(notFound->mapToGlobal(QPoint()), notFound->size())));
    QTest::keyClick(terms, Qt::Key_Space);
    EXPECT_FALSE(notFound->isVisible());
}

// The learner sees the node that a chosen result selects, however far down the plan it lies.
TEST_F(PlanWindow, AChosenSearchResultIsScrolledIntoView)
{
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 60)));
    form->ArrangePanes();
    form->resize(400, 300);
    form->show();
    const TPlanNode& last = Node(G + 59);
    form->Menus().Execute(PlanCommand::Search);
    auto* search = Find<TSearchForm>();
    ASSERT_TRUE(search);
    search->findChild<QLineEdit*>()->setText("#" + QString::number(G + 59));
    QTest::keyClick(search->findChild<QLineEdit*>(), Qt::Key_Return);
    auto* results = search->findChild<QListWidget*>();
    ASSERT_EQ(results->count(), 1);
    results->setCurrentRow(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(last.IsSelected());
    EXPECT_TRUE(
        Tree().viewport()->rect().contains(Tree().viewport()->mapFromGlobal(Tree().CaptionRect(&last).center())));
}

// An exercise that is open when the learner picks another language stays open: it is read again in that language,
// and no result is stored for answers that the learner has not checked.
TEST_F(PlanWindow, AnotherLanguageReloadsTheOpenExerciseWithoutLeavingIt)
{
    Open();
    FrameState().ApplicationState = asExercise;
    frame.Shown = Node(G).Key();
    ExerciseInterface().SelectExercise(G);
    int reloads = 0;
    ExerciseInterface().Attach(this, [&](const TNotification& notification) {
        reloads += notification.Code == NotifyCode::Selected && notification.ID == G ? 1 : 0;
    });
    form->Menus().OnLanguage(LANG_GERMAN);
    ExerciseInterface().Detach(this);
    QCoreApplication::processEvents();
    EXPECT_EQ(ProjectInterface().GetTranslationLanguage(), LANG_GERMAN);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(frame.Results, std::vector<ResultCode>());
}

TEST_F(PlanWindow, AnExamIsPutTogetherAndOpened)
{
    TPlanNode& questions = OpenExamOfThreeExercises();
    form->Menus().Execute(PlanCommand::DefineExam);

    auto* viewer = Find<TExamDefinitionViewer>();
    ASSERT_TRUE(viewer && viewer->isVisible());
    auto* count = viewer->findChild<QSlider*>("CountSlider");
    EXPECT_EQ(count->maximum(), 3);
    viewer->findChild<QCheckBox*>("CountBox")->click();
    count->setValue(2);
    EXPECT_EQ(viewer->findChild<QLabel*>("Summary")->text(), "4 AppMinutePlural | 2 AppExercisePlural");
    ASSERT_TRUE(WaitFor([&] { return questions.ChildCount() == 2; }));
    EXPECT_EQ(questions.Proxy.ExamDuration, 240);
    // Its help is the one on exams, not the plan's.
    Settings().HelpContextExamOverview = "exams";
    form->Menus().Execute(PlanCommand::Help);
    EXPECT_EQ(frame.Help, "exams");

    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
    const TPlanNodeKey before = frame.Shown;
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Shown, before);

    course.Boxes.Answers = {MessageButton::Yes};
    form->Menus().Execute(PlanCommand::DefineExam);
    EXPECT_EQ(questions.ChildCount(), 0);
    viewer->findChild<QSlider*>("CountSlider")->setValue(1);
    ASSERT_TRUE(WaitFor([&] { return questions.ChildCount() == 1; }));
    viewer->CloseWith(true);
    EXPECT_TRUE(WaitFor([&] { return frame.Shown == questions.FirstChild()->Key(); }));
}

// Each opening starts with neither way of choosing ticked, so both sliders can be moved again.
TEST_F(PlanWindow, AnExamIsDefinedAgainWithBothSlidersFree)
{
    OpenExamOfThreeExercises();
    for (const char* box : {"CountBox", "DurationBox"}) {
        SCOPED_TRACE(box);
        form->Menus().Execute(PlanCommand::DefineExam);
        auto* viewer = Find<TExamDefinitionViewer>();
        ASSERT_TRUE(viewer && viewer->isVisible());
        EXPECT_TRUE(viewer->findChild<QSlider*>("CountSlider")->isEnabled());
        EXPECT_TRUE(viewer->findChild<QSlider*>("DurationSlider")->isEnabled());
        viewer->findChild<QCheckBox*>(box)->click();
        QTest::keyClick(viewer, Qt::Key_Escape);
    }
    form->Menus().Execute(PlanCommand::DefineExam);
    auto* viewer = Find<TExamDefinitionViewer>();
    EXPECT_TRUE(viewer->findChild<QSlider*>("CountSlider")->isEnabled());
    EXPECT_TRUE(viewer->findChild<QSlider*>("DurationSlider")->isEnabled());
}

TEST_F(PlanWindow, F3SearchesAgainForTheLastText)
{
    Open();
    form->Menus().Execute(PlanCommand::Search);
    auto* search = Find<TSearchForm>();
    ASSERT_TRUE(search);
    search->hide();
    QTest::keyClick(&Tree(), Qt::Key_F3);
    EXPECT_FALSE(search->isVisible());
    search->findChild<QLineEdit*>()->setText("#" + QString::number(G));
    QTest::keyClick(&Tree(), Qt::Key_F3);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->findChild<QListWidget*>()->count(), 1);
}

TEST_F(PlanWindow, TakingOverWordsIsOfferedOnlyInACourseWithExercises)
{
    FrameState().WordFolderPresent = true;
    for (const int exercises : {0, 1}) {
        CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, exercises)) + WordFolders());
        EXPECT_EQ(form->Menus().Item(PlanCommand::AddWords).isVisible(), exercises > 0);
        EXPECT_TRUE(form->Menus().Item(PlanCommand::SortWords).isVisible());
        form.reset();
    }
}

// The developer's command writes the focused node's Update record; a name typed without an extension gets ".xml".
TEST_F(PlanWindow, TheDebugCommandSavesTheFocusedNodesRecordAsXml)
{
    FrameState().DeveloperMode = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 1)));
    form->SetFocusedNode(&Node(10));
    const struct
    {
        QString typed;
        QString saved;
    } cases[] = {{"record", "record.xml"}, {"record.txt", "record.txt"}};
    for (const auto& [typed, saved] : cases) {
        const TTempFolder folder;
        TDialogAnswers answers;
        answers.On<QFileDialog>([&](QFileDialog& dialog) {
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(folder.Path(typed));
            static_cast<QDialog&>(dialog).accept();
        });
        form->Menus().Execute(PlanCommand::Debug);
        ASSERT_EQ(answers.Answered(), 1);
        EXPECT_EQ(folder.Names(), QStringList{saved});
        EXPECT_THAT(ReadFileBytes(folder.Path(saved)), HasSubstr(R"(<parent ID="1" Operation="Update">)"));
    }
}

// The import puts a new folder into the learner's words and their words into the global dictionary.
TEST_F(PlanWindow, AWordListImportShowsAnewTheScreenOfTheFolderThatTookItIn)
{
    Settings().VT = true;
    FrameState().WordFolderPresent = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 1)) + WordFolders());
    const TTempFolder folder;
    // This course's dictionary takes in no words: the folder comes all the same.
    const QString list = folder.Write("words.cds", {});
    TDialogAnswers answers;
    // Typed into the name field: the dialog's selectFile leaves that field alone once it has the focus.
    answers.On<QFileDialog>([&](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(list);
        static_cast<QDialog&>(dialog).accept();
    });
    std::vector<int> foldersWhenBuilt;
    frame.OnRebuild = [&] { foldersWhenBuilt.push_back(Node(51).ChildCount()); };
    for (const TPlanNodeKey shown : {TPlanNodeKey{50, 51}, {50, 51}, {50, 54}, {10, G}, {50, 52}}) {
        frame.Shown = shown;
        form->Menus().Execute(PlanCommand::LoadNode);
    }
    EXPECT_EQ(answers.Answered(), 5);
    EXPECT_THAT(foldersWhenBuilt, ElementsAre(1, 2, 3));
    EXPECT_EQ(Node(51).ChildCount(), 5);
}

// Where the plan is stored as it changes, a Player killed after the import must not leave a plan that names words
// which the stored dictionary lacks.
TEST_F(PlanWindow, AWordListImportIsInTheStoredDictionaryBeforeThePlanNamesItsWords)
{
    Settings().VT = true;
    FrameState().WordFolderPresent = true;
    // Columns that the learner's copy of the dictionary can hold.
    course.Patch(TContainerWriter().Add(
        TTableWriter("_DCT", {Column::Integer("ID").Key(), Column::SmallInt("LANGUAGE"), Column::String("WORD"),
                              Column::Blob("PRIMARYTRANSLATION_FRENCH")})));
    const TTempFolder folder;
    course.UseLearnersDictionary(folder.Path());
    TDictionaryInterface& dictionary = course.Dictionary;
    const int id = dictionary.GenRunTimeWordID();
    dictionary.AddEntry(id, {}, 0, "Fernweh");
    TSortedIDList ids;
    ids.Add(id);
    const QString list = folder.Write("words.cds", dictionary.ExportEntries(ids));
    dictionary.DeleteEntry(id);
    dictionary.Save();
    const QString stored = JoinPath(folder.Path(), TDictionaryInterface::DataFileName);
    ASSERT_EQ(ReadFileBytes(stored).find("Fernweh"), std::string::npos);

    CreateFormWith(WordFolders());
    TDialogAnswers answers;
    answers.On<QFileDialog>([&](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(list);
        static_cast<QDialog&>(dialog).accept();
    });
    form->Menus().Execute(PlanCommand::LoadNode);
    ASSERT_EQ(answers.Answered(), 1);
    ASSERT_EQ(Node(51).ChildCount(), 1);
    ASSERT_EQ(Node(51).FirstChild()->ChildCount(), 1);
    EXPECT_NE(ReadFileBytes(stored).find("Fernweh"), std::string::npos);
}

// "Neuer Ordner" and "Löschen" leave the selection, and so the screen, on the folder they changed.
TEST_F(PlanWindow, ANewOrDeletedWordFolderShowsAnewTheScreenOfTheFolderThatHeldIt)
{
    FrameState().WordFolderPresent = true;
    CreateFormWith(WordFolders());
    std::vector<int> childrenWhenBuilt;
    frame.OnRebuild = [&] { childrenWhenBuilt.push_back(form->FindNode(frame.Shown)->ChildCount()); };
    // Selected without opening anything, as after a click on a screen that the learner then left open.
    const auto select = [&](std::initializer_list<TPlanNode*> nodes) {
        form->ClearSelection();
        for (TPlanNode* node : nodes)
            form->SetSelected(*node, true);
        form->SetFocusedNode(*nodes.begin());
    };
    const int boxes = Node(52).ChildCount();
    for (const auto& [selected, shown] : std::vector<std::pair<int, int>>{{51, 51}, {51, 50}, {52, 52}, {51, 51}}) {
        select({&Node(selected)});
        frame.Shown = Node(shown).Key();
        form->Menus().Execute(PlanCommand::NewFolder);
    }
    EXPECT_THAT(childrenWhenBuilt, ElementsAre(1, boxes + 1, 3));
    ASSERT_EQ(Node(51).ChildCount(), 3);

    childrenWhenBuilt.clear();
    frame.Shown = Node(51).Key();
    select({Node(51).Child(0), Node(51).Child(1)});
    course.Boxes.Answers = {MessageButton::Yes};
    form->Menus().Execute(PlanCommand::Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Shown, Node(51).Key());
    EXPECT_THAT(childrenWhenBuilt, ElementsAre(1));
}

// A new exam, curriculum or training opens nothing, and a new name opens nothing either.
TEST_F(PlanWindow, ANewOrRenamedExamCurriculumOrTrainingShowsAnewTheScreenOfItsSection)
{
    FrameState().MyExamsPresent = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 1)) + Folder(60, R"(MyExams="True")") +
                   Folder(61, R"(MyCurriculums="True")") + Folder(62, R"(MyExamTrainer="True")"));
    TPlanEditor editor(*form);
    std::vector<std::pair<int, int>> builds;
    frame.OnRebuild = [&] { builds.emplace_back(frame.Shown.ID, form->FindNode(frame.Shown)->ChildCount()); };
    // Selected without opening anything, as after a click on a screen that the learner then left open.
    const auto onShow = [&](int shown, int selected) {
        builds.clear();
        frame.Shown = Node(shown).Key();
        form->ClearSelection();
        form->SetSelected(Node(selected), true);
        form->SetFocusedNode(&Node(selected));
    };
    for (const auto& [command, section] : {std::pair{PlanCommand::NewFolder, 60},
                                           {PlanCommand::NewExam, 60},
                                           {PlanCommand::NewFolder, 61},
                                           {PlanCommand::NewFolder, 62}}) {
        SCOPED_TRACE(section);
        const int before = Node(section).ChildCount();
        onShow(section, section);
        form->Menus().Execute(command);
        EXPECT_THAT(builds, ElementsAre(std::pair(section, before + 1)));
        QCoreApplication::processEvents();
        EXPECT_THAT(frame.Results, ElementsAre());
        onShow(10, section);
        form->Menus().Execute(command);
        EXPECT_EQ(Node(section).ChildCount(), before + 2);
        EXPECT_THAT(builds, ElementsAre());

        TPlanNode& added = *Node(section).Child(before);
        onShow(section, section);
        editor.Rename(added, "Mine");
        EXPECT_THAT(builds, ElementsAre(std::pair(section, before + 2)));
        onShow(10, section);
        editor.Rename(added, "Ours");
        EXPECT_THAT(builds, ElementsAre());
    }
    QCoreApplication::processEvents();
    EXPECT_THAT(frame.Results, ElementsAre());
}

// Nodes dragged into or out of the folder on show, while the screen stays on it.
TEST_F(PlanWindow, NodesDroppedIntoOrOutOfTheFolderOnShowShowItsScreenAnew)
{
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 2)) + Folder(11, R"(CourseMyExercises="True")"));
    TPlanEditor editor(*form);
    TPlanNode& mine = Node(11);
    TPlanNode& own = *editor.AddFolder(mine, false);
    frame.Results.clear();
    std::vector<int> childrenWhenBuilt;
    frame.OnRebuild = [&] { childrenWhenBuilt.push_back(form->FindNode(frame.Shown)->ChildCount()); };
    const auto drop = [&](TPlanNode& dragged, TPlanNode& target, DropPlace place, bool isCopy, const TPlanNode& shown) {
        form->ClearSelection();
        form->SetSelected(dragged, true);
        form->SetFocusedNode(&Node(10));
        frame.Shown = shown.Key();
        editor.DropSelection(target, place, isCopy);
    };
    drop(Node(G), mine, DropPlace::On, true, mine);
    drop(Node(G + 1), own, DropPlace::Below, true, mine);
    // The screen of the folder shows the one below it as before.
    drop(Node(G + 1), own, DropPlace::On, true, mine);
    ASSERT_EQ(mine.ChildCount(), 3);
    ASSERT_EQ(own.ChildCount(), 1);
    EXPECT_THAT(childrenWhenBuilt, ElementsAre(2, 3));

    childrenWhenBuilt.clear();
    drop(*mine.Child(2), own, DropPlace::On, false, mine);
    drop(*own.Child(1), mine, DropPlace::On, false, own);
    EXPECT_THAT(childrenWhenBuilt, ElementsAre(2, 1));
    EXPECT_EQ(mine.ChildCount(), 3);
    QCoreApplication::processEvents();
    EXPECT_THAT(frame.Results, ElementsAre());
}

// The picker for a word folder's order also orders its folders.
TEST_F(PlanWindow, AnotherOrderOfAWordFolderShowsItsScreenAnew)
{
    FrameState().WordFolderPresent = true;
    CreateFormWith(WordFolders());
    TPlanEditor editor(*form);
    form->MakeOnlySelected(Node(51));
    for (const char* name : {"Apples", "Pears"}) {
        form->Menus().Execute(PlanCommand::NewFolder);
        editor.Rename(*Node(51).Child(Node(51).ChildCount() - 1), name);
    }
    std::vector<QString> firstWhenBuilt;
    frame.OnRebuild = [&] { firstWhenBuilt.push_back(form->GetNodeCaption(Node(51).FirstChild())); };
    frame.Shown = Node(51).Key();
    form->SetFocusedNode(&Node(51));
    form->Menus().Execute(PlanCommand::SortWords);
    auto* picker = Find<THeaderSortViewer>();
    ASSERT_TRUE(picker);
    picker->OnChange("0D");
    EXPECT_THAT(firstWhenBuilt, ElementsAre("Pears"));
}

// In a language that the word cards can be learnt from, the screen of a word folder stays, with texts of that language.
TEST_F(PlanWindow, AnotherLanguageShowsAFolderWordFolderOrResultsScreenAnew)
{
    Open();
    for (const auto& [state, shown] : {std::pair{asFolder, 10}, {asResults, 10}, {asWordFolder, 51}}) {
        SCOPED_TRACE(int(state));
        FrameState().ApplicationState = state;
        frame.Shown = Node(shown).Key();
        int rebuilds = 0;
        frame.OnRebuild = [&] { ++rebuilds; };
        form->Menus().OnLanguage(LANG_GERMAN);
        form->Menus().OnLanguage(LANG_FRENCH);
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuilds, 2);
        EXPECT_EQ(frame.Shown, Node(shown).Key());
    }
    EXPECT_THAT(frame.Results, ElementsAre());
}

TEST_F(PlanWindow, AnInternetEntryOpensItsAddress)
{
    Settings().InternetMenuEntries[0] = "Portal,https://portal.example/start?";
    Settings().InternetMenuEntries[2] = "Shop, https://shop.example/";
    // A caption of two words, and an entry that names no address.
    Settings().InternetMenuEntries[4] = "Our news,https://news.example/today";
    Settings().InternetMenuEntries[6] = "Just a caption";
    Open();
    QStringList captions;
    for (QAction* item : form->Menus().InternetPopupMenu.actions()) {
        if (!item->isSeparator()) {
            captions << item->text();
            item->trigger();
        }
    }
    EXPECT_EQ(captions, (QStringList{"Portal", "Shop", "Our news", "Just a caption"}));
    EXPECT_EQ(frame.Documents,
              (QStringList{"https://portal.example/start?", "https://shop.example/", "https://news.example/today"}));
}

// The portal's address may come with a login, which the learner is not to see.
TEST_F(PlanWindow, AnAudioExportToAFolderThatCannotBeWrittenNamesThePortalWithoutItsLogin)
{
    RunOptions().PortalHost = "https://anna:geheim@portal.example/";
    Open();
    // Not even root may write there. The dialog looks into what it lists, and nothing there blocks a reader as the
    // kernel's log in /proc does.
    TDialogAnswers answers;
    answers.On<QFileDialog>([](QFileDialog& dialog) {
        dialog.setDirectory("/proc/self/fdinfo");
        static_cast<QDialog&>(dialog).accept();
    });
    form->Menus().Execute(PlanCommand::AudioExport);
    EXPECT_EQ(course.Boxes.Texts, QStringList("Access denied. (Add https://***@portal.example/ to trusted sites!)"));
}

// A restore gives the plan of the backup, whatever the screen on show had done since: that screen stores its result
// and time into the plan that the backup replaces. A backup refused leaves the screen, and what it will store, alone.
TEST_F(PlanWindow, ARestoredPlanIsTheBackupWhateverTheScreenOnShowStoresOnLeaving)
{
    Settings().BackupRestore = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 2)));
    const auto exercise = [&] { return std::pair(Node(G).Proxy.ContentResultSum, Node(G).Proxy.Elapsed); };
    frame.Shown = {10, G};
    frame.Seconds = 62;
    form->StoreContentResult(10, G, 63);
    form->AddElapsedTime();
    const TTempFolder folder;
    const QString backup = folder.Write("SagiBackup.zip", BuildBackupArchive(*form, nullptr));
    ASSERT_EQ(exercise(), std::pair(63, 62));

    // Answered right since the backup: leaving stores 100 and the sitting's seconds.
    frame.Seconds = 54;
    frame.OnLeave = [&] {
        if (frame.Shown == TPlanNodeKey{10, G}) {
            form->StoreContentResult(10, G, 100);
            form->AddElapsedTime();
        }
    };
    TDialogAnswers answers;
    QString chosen;
    answers.On<QFileDialog>([&](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
        static_cast<QDialog&>(dialog).accept();
    });

    TUnitList otherCourse;
    otherCourse.LoadFromBytes(*TZipArchive::Read(ReadFileBytes(backup)).Find(BackupPlanItem));
    otherCourse.Params.WriteValue("Registry", "another course");
    TZipArchive otherArchive;
    otherArchive.Put(BackupPlanItem, otherCourse.SaveToBytes());
    TZipArchive empty;
    empty.Put("Other.xml", "<?xml?>");
    for (const QString& refused :
         {folder.Write("other.zip", otherArchive.Write()), folder.Write("empty.zip", empty.Write()),
          folder.Write("damaged.zip", "PK not a zip"), folder.Write("plan.xml", otherCourse.SaveToBytes())}) {
        chosen = refused;
        form->Menus().Execute(PlanCommand::Restore);
    }
    EXPECT_EQ(answers.Answered(), 4);
    EXPECT_EQ(course.Boxes.Texts.size(), 4) << course.Boxes.Texts.join("\n").toStdString();
    EXPECT_TRUE(frame.Results.empty());
    EXPECT_EQ(exercise(), std::pair(63, 62));

    chosen = backup;
    form->Menus().Execute(PlanCommand::Restore);
    EXPECT_THAT(frame.Results, ElementsAre(ResultCode::GoToTarget));
    EXPECT_EQ(exercise(), std::pair(63, 62));
    EXPECT_EQ(frame.Shown, (TPlanNodeKey{0, 1}));

    // Refused again, with the exercise on show: its leaving still stores, into the plan that stays.
    frame.Shown = {10, G};
    chosen = folder.Path() + "/damaged.zip";
    form->Menus().Execute(PlanCommand::Restore);
    form->OpenNode(&Node(G + 1));
    EXPECT_EQ(exercise(), std::pair(100, 62 + 54));
}

TEST_F(PlanWindow, ARestoreWhoseSaveFailedIsSavedWholeAtTheNextChange)
{
    Settings().BackupRestore = true;
    RunOptions().PlanDeltaFiles = true;
    CreateFormWith(Folder(10, R"(NAME="Unit")", Exercises(G, 2)));
    TMemoryPlanHost store;
    store.Plan = form.get();
    frame.Store = &store;
    const TScopeExit detach([&] { frame.Store = nullptr; });
    form->StoreContentResult(10, G, 63);
    const TTempFolder folder;
    const QString backup = folder.Write("SagiBackup.zip", BuildBackupArchive(*form, nullptr));
    form->StoreContentResult(10, G, 100);
    store.SaveWholePlan();
    ASSERT_THAT(store.Replayed().SaveToBytes(), HasSubstr(R"(ContentResultSum="100")"));

    TDialogAnswers answers;
    answers.On<QFileDialog>([&](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(backup);
        static_cast<QDialog&>(dialog).accept();
    });
    store.DiskFull = true;
    form->Menus().Execute(PlanCommand::Restore);
    EXPECT_THAT(course.Boxes.Texts, testing::Contains("Disk full"));
    ASSERT_EQ(form->FindNode(10, G)->Proxy.ContentResultSum, 63);

    // The next start finds the restored plan with what was learnt after it.
    store.DiskFull = false;
    form->StoreContentResult(10, G + 1, 72);
    ASSERT_EQ(form->LoadPlan(store.Replayed()), LoadResult::Loaded);
    EXPECT_EQ(form->FindNode(10, G)->Proxy.ContentResultSum, 63);
    EXPECT_EQ(form->FindNode(10, G + 1)->Proxy.ContentResultSum, 72);
}

// A tester's key shows the nodes' IDs before their captions, and starts from no selection and no focus.
TEST_F(PlanWindow, TheTestersKeyShowsTheNodesIDs)
{
    FrameState().DeveloperMode = true;
    Open();
    Click(Node(G));
    ASSERT_EQ(form->FocusedNode(), &Node(G));
    const QModelIndex unit = Tree().Model().IndexOf(&Node(10));
    Press(Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Tree().Model().data(unit, Qt::DisplayRole).toString(), "10 Unit");
    EXPECT_TRUE(form->SelectedNodes().empty());
    EXPECT_EQ(form->FocusedNode(), nullptr);
    Press(Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Tree().Model().data(unit, Qt::DisplayRole).toString(), "Unit");
}
