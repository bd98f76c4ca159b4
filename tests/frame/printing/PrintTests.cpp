// Printed pages, sent to a PDF file and read back with poppler's tools: where the words lie on which page.

#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/TextIF.h"
#include "frame/printing/PlanPrinting.h"
#include "frame/printing/VekPrint.h"
#include "plan/window/PlanCells.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/Printer.h"
#include "support/common/PrintedPages.h"
#include "support/plan/PlanCourse.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

class Printing : public testing::Test
{
protected:
    Printing()
    {
        images.ReloadImageLists();
        images.LoadImageLists();
        host.Plan = &plan;
        TPlanCourse::Build(plan, WordFolders() + Folder(1000, {}, Exercises(GrammarExercise, 4)));
        SetPrinterOutputFile(folder.Path("out.pdf"));
    }
    ~Printing() override { SetPrinterOutputFile({}); }

    TNodeList Words(int count)
    {
        TNodeList words = plan.FindNodeByID(53)->Collect(IsOfKind(inWord));
        words.resize(std::min<std::size_t>(count, words.size()));
        return words;
    }

    template <class Work>
    void Print(Work work)
    {
        ASSERT_TRUE(VekPrint::SelectPrinter());
        VekPrint::BeginPrintJob("Test");
        work();
        VekPrint::EndPrintJob();
    }

    int Pages() const { return pages.Count(); }
    QString PageText(int page) const { return pages.Text(page); }
    std::vector<TPrintedWord> PrintedWords() const { return pages.Words(); }
    std::optional<TPrintedWord> Find(const QString& text, int page) const { return pages.Find(text, page); }

    // The course's translations are "mot{N}" for wordN.
    static QString Translation(const TPlanNode* node) { return "mot{" + TSagiPlan::GetNodeCaption(node).mid(4) + "}"; }

    static std::string Caption(const TPlanNode* node) { return TSagiPlan::GetNodeCaption(node).toStdString(); }

    TTempFolder folder;
    TPrintedPages pages{folder.Path("out.pdf")};
    TPlanCourse course;
    TImageModule images;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
};

TEST_F(Printing, PutsTwentyWordsOnAListPageWithinTheMargins)
{
    const TNodeList words = Words(21);
    Print([&] { VekPrint::PrintWordList("My words", plan, words); });
    ASSERT_EQ(Pages(), 2);
    EXPECT_THAT(PageText(1).toStdString(), HasSubstr(Caption(words[19])));
    EXPECT_THAT(PageText(1).toStdString(), Not(HasSubstr(Caption(words[20]))));
    EXPECT_THAT(PageText(2).toStdString(), HasSubstr(Caption(words[20])));
    EXPECT_THAT(PageText(1).toStdString(), HasSubstr("My words"));
    for (const TPrintedWord& word : PrintedWords()) {
        EXPECT_GE(word.Left, 17.0) << word.Text.toStdString(); // the label square starts at 17 mm
        EXPECT_LE(word.Right, 186.5) << word.Text.toStdString();
        EXPECT_LE(word.Top, 291.0) << word.Text.toStdString();
    }
    const std::optional<TPrintedWord> first = Find(QString::fromStdString(Caption(words[0])), 1);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->Left, 25, 1); // 2 mm into the column
}

TEST_F(Printing, PrintsCardBacksMirroredBehindTheirFronts)
{
    const TNodeList words = Words(9);
    Print([&] { VekPrint::PrintCards(plan, words); });
    // Two sheets of fronts and backs: 8 cards, then 1.
    ASSERT_EQ(Pages(), 4);
    // Each card's square holds the whole label, which the course's texts here make wider than the square: on the left
    // cards the paper cuts off its start.
    EXPECT_EQ(PageText(1).count(GetAppText(AppPrintLetterVocabulary).mid(8)), 8) << PageText(1).toStdString();
    const std::optional<TPrintedWord> front0 = Find(QString::fromStdString(Caption(words[0])), 1),
                                      front1 = Find(QString::fromStdString(Caption(words[1])), 1);
    ASSERT_TRUE(front0 && front1);
    EXPECT_LT(front0->Left, 105);
    EXPECT_GT(front1->Left, 105);
    EXPECT_NEAR(front0->Top, front1->Top, 1);

    const QString back = PageText(2);
    EXPECT_THAT(back.toStdString(), Not(HasSubstr("word0")));
    const std::optional<TPrintedWord> back0 = Find(Translation(words[0]), 2);
    ASSERT_TRUE(back0) << back.toStdString();
    // Card 0's back lies in the right column, where the sheet's other side has card 0's front.
    EXPECT_GT(back0->Left, 105);
    EXPECT_NEAR(back0->Left - 105, front0->Left, 1);
    EXPECT_THAT(PageText(3).toStdString(), HasSubstr(Caption(words[8])));
    EXPECT_GT(Find(Translation(words[8]), 4)->Left, 105);
}

TEST_F(Printing, PrintsTheBooksCoverAndTwoContentsPagesForFortyThreeEntries)
{
    TNodeList nodes = plan.FindNodeByID(53)->Collect();
    nodes.resize(43);
    Print([&] {
        VekPrint::PrintBookCover("A book title", "Ann Lee", "28.12.2026", 7);
        VekPrint::PrintNewPage();
        VekPrint::PrintBookContents(plan, nodes);
    });
    ASSERT_EQ(Pages(), 3);
    const std::string cover = PageText(1).toStdString();
    EXPECT_THAT(cover, HasSubstr("A book title"));
    EXPECT_THAT(cover, HasSubstr("Ann Lee"));
    EXPECT_THAT(cover, HasSubstr("7"));
    // Each caption is followed by blanks, whether or not a page number comes after it.
    const std::string contents = PageText(2).toStdString();
    EXPECT_THAT(contents, HasSubstr(Caption(nodes[41]) + " "));
    EXPECT_THAT(contents, Not(HasSubstr(Caption(nodes[42]) + " ")));
    EXPECT_THAT(PageText(3).toStdString(), HasSubstr(Caption(nodes[42]) + " "));
}

TEST_F(Printing, ShortensALongTitleFromTheLeft)
{
    const QString title = QString("Beginning ") + QString("middle ").repeated(40) + "the end";
    Print([&] { VekPrint::PrintWordList(title, plan, Words(1)); });
    const std::string text = PageText(1).toStdString();
    EXPECT_THAT(text, HasSubstr("the end"));
    EXPECT_THAT(text, HasSubstr("..."));
    EXPECT_THAT(text, Not(HasSubstr("Beginning")));
}

// The plan's print, its content print and a book's contents show each caption as the plan's row shows it, with the
// prefix before its number.
TEST_F(Printing, CaptionsRowsAsThePlanShowsThem)
{
    TPlanNode& folder = *plan.FindNodeByID(1000);
    folder.Proxy.CaptionPrefix = "Q7";
    folder.Proxy.CaptionNumber = 3;
    folder.Proxy.CaptionIndex = 2;
    folder.Proxy.CaptionText = "Lesson";
    const QString expected = "Q7 - 3 - Lesson 2";
    ASSERT_EQ(TSagiPlan::GetNodeCaption(&folder, CaptionFlag::Prefix), expected);
    const std::function<void()> prints[] = {
        [&] { VekPrint::PrintPlanRows(plan, "Plan", false); },
        [&] { VekPrint::PrintPlanRows(plan, "Contents", true, &TPlanPrinting::ContentNodeAfter); },
        [&] { VekPrint::PrintBookContents(plan, plan.GetFirstPlanNode()->Collect(IsOfKind(inFolder))); },
    };
    for (const auto& print : prints) {
        Print(print);
        QString text;
        for (int page = 1; page <= Pages(); ++page)
            text += PageText(page);
        EXPECT_THAT(text.toStdString(), HasSubstr(expected.toStdString()));
    }
}

// The content print puts a check box before every row but the course's own, whose caption starts where the plan's
// print starts it.
TEST_F(Printing, GivesTheCourseRowNoCheckBox)
{
    const QString course = VekPrint::RowCaption(*plan.GetFirstPlanNode());
    const QString folder = plan.FindNodeByID(1000)->Proxy.CaptionText = "Lesson";
    std::optional<TPrintedWord> rows[2][2];
    for (const bool content : {false, true}) {
        Print([&] {
            if (content)
                VekPrint::PrintPlanRows(plan, "Contents", true, &TPlanPrinting::ContentNodeAfter);
            else
                VekPrint::PrintPlanRows(plan, "Plan", false);
        });
        rows[content][0] = Find(course, 1);
        rows[content][1] = Find(folder, Pages());
    }
    ASSERT_TRUE(rows[0][0] && rows[0][1] && rows[1][0] && rows[1][1]);
    EXPECT_NEAR(rows[1][0]->Left, rows[0][0]->Left, 0.5);
    EXPECT_GT(rows[1][1]->Left, rows[0][1]->Left + 4) << "a check box before the folder";
}

// The plan's print heads its columns on every page, above the course row; the content print has no columns to head.
TEST_F(Printing, HeadsThePrintedPlansColumnsOnEveryPage)
{
    // Some seventy words on show make two pages.
    plan.SetSubtreeExpanded(*plan.GetFirstPlanNode(), true);
    Print([&] { VekPrint::PrintPlanRows(plan, "Plan", false); });
    ASSERT_GE(Pages(), 2);
    const QString course = VekPrint::RowCaption(*plan.GetFirstPlanNode());
    // The heads of this course are long names, which their cells cut short.
    for (int page = 1; page <= Pages(); ++page) {
        for (const PlanColumn column :
             {PlanColumn::Caption, PlanColumn::Type, PlanColumn::Content, PlanColumn::Pronunciation})
            EXPECT_THAT(PageText(page).toStdString(), HasSubstr(ColumnCaption(column).left(12).toStdString())) << page;
    }
    const std::optional<TPrintedWord> head = Find(ColumnCaption(PlanColumn::Caption), 1), row = Find(course, 1);
    const std::optional<TPrintedWord> last = Find(ColumnCaption(PlanColumn::Pronunciation).left(12), 1);
    ASSERT_TRUE(head && row && last);
    EXPECT_LT(head->Bottom, row->Top);
    EXPECT_LE(last->Right, VekPrint::ColumnRight / 10.0) << "within the text column";
    Print([&] { VekPrint::PrintPlanRows(plan, "Contents", true, &TPlanPrinting::ContentNodeAfter); });
    EXPECT_THAT(PageText(1).toStdString(), Not(HasSubstr(ColumnCaption(PlanColumn::Type).toStdString())));
}

TEST(ContentPrint, LeavesOutATestFolderWithEverythingBelowIt)
{
    TPlanCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
    host.Plan = &plan;
    TPlanCourse::Build(plan, Folder(1000, {}, Exercises(GrammarExercise, 2)) +
                                 Folder(1100, R"(Test="True")", Folder(1110, {}, Exercises(GrammarExercise + 2, 2))) +
                                 Folder(1200, {}, Exercises(GrammarExercise + 4, 1)));
    std::vector<int> rows;
    for (TPlanNode* node = plan.GetFirstPlanNode(); node; node = TPlanPrinting::ContentNodeAfter(node))
        rows.push_back(node->ID());
    EXPECT_EQ(rows, (std::vector{1, 1000, GrammarExercise, GrammarExercise + 1, 1200, GrammarExercise + 4}));

    TTempFolder folder;
    SetPrinterOutputFile(folder.Path("out.pdf"));
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Contents");
    VekPrint::PrintPlanRows(plan, "Contents", true, &TPlanPrinting::ContentNodeAfter);
    VekPrint::EndPrintJob();
    SetPrinterOutputFile({});
    const QString text = QString::fromStdString(RunTool({"pdftotext", "-layout", folder.Path("out.pdf"), "-"}));
    // All five exercises have one caption; the two of the test are left out.
    EXPECT_EQ(text.count(TSagiPlan::GetNodeCaption(plan.FindNodeByID(GrammarExercise))), 3) << text.toStdString();
}

// The course's content names what each exercise practises after its caption: the first of its category's caption
// sources that names anything. Feature text 1 is "Sujet" in French, the translation language, and text 2 "But".
class ContentCaptions : public testing::Test
{
protected:
    static constexpr int Sounds = 400'000, Reading = 400'001, ReadingAim = 400'002, GrammarByContent = 400'003;

    static std::vector<TTableWriter> Tables()
    {
        std::vector<TTableWriter> tables = PlanCourseTables(1, 0);
        tables[0].Row({2, LANG_ENGLISH, "Aim"}).Row({2, LANG_FRENCH, "But"});
        const auto exercise = [](int id, TSkillCategory category, const char* column, const char* features) {
            return std::vector<std::pair<QString, TCell>>{{"ID", id},
                                                          {"EXTYPE", TExerciseType::FillGap},
                                                          {"EXCATEGORY", int(ToSkillBit(category))},
                                                          {"HEADLINE", "Headline"},
                                                          {column, features}};
        };
        tables[1]
            .NamedRow(exercise(Sounds, TSkillCategory::Pronunciation, "GRAMMARFEATURES", "90001"))
            .NamedRow(exercise(Reading, TSkillCategory::Comprehension, "CONTENTFEATURES", "91002"))
            .NamedRow(exercise(ReadingAim, TSkillCategory::Comprehension, "INTENTIONFEATURES", "92001"))
            .NamedRow(exercise(GrammarByContent, TSkillCategory::Grammar, "CONTENTFEATURES", "91002"));
        tables[3].Row({0, 0, 92001, 2});
        return tables;
    }

    ContentCaptions()
    {
        host.Plan = &plan;
        TPlanCourse::Build(plan, Folder(1000, {},
                                        Exercises(GrammarExercise, 1) + Exercises(VocabularyExercise, 1) +
                                            Exercises(GrammarIntro, 1) + Exercises(Sounds, 4)));
    }
    ~ContentCaptions() override { Settings() = saved; }

    QString Row(int id) const { return VekPrint::ContentRowCaption(*plan.FindNodeByID(id)); }
    QString Caption(int id) const { return TSagiPlan::GetNodeCaption(plan.FindNodeByID(id)); }

    // The plan's course with those exercises besides its own.
    struct TContentCourse : TSmallCourse
    {
        TContentCourse() : TSmallCourse(Tables()) { Data.OpenContent(); }
    };

    const TCourseSettings saved = Settings();
    TContentCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
};

TEST_F(ContentCaptions, AnExerciseGoesOnWithTheFirstThingItsCategoryNames)
{
    const QString separator = "   •   ";
    const struct
    {
        int ID;
        QString Subtitle;
    } cases[] = {
        {GrammarExercise, "Sujet"},    // grammar: its grammar features
        {VocabularyExercise, "Sujet"}, // vocabulary: its content features
        {Sounds, {}},                  // pronunciation: none, whatever its grammar or headline say
        {Reading, "Sujet"},            // comprehension: its content features first
        {ReadingAim, "But"},           // then its intention features
        {GrammarByContent, {}},        // grammar: its grammar features alone
        {GrammarIntro, {}},            // an introduction is no part of the content
    };
    for (const auto& [id, subtitle] : cases)
        EXPECT_EQ(Row(id), subtitle.isEmpty() ? Caption(id) : Caption(id) + separator + subtitle) << id;
    EXPECT_EQ(Row(1000), Caption(1000));
    Settings().PrintContentIncludeIntro = true;
    EXPECT_EQ(Row(GrammarIntro), Caption(GrammarIntro) + separator + "Sujet");
}

// On the page the subtitle shares the exercise's row; the plan's own print shows captions alone.
TEST_F(ContentCaptions, ThePrintedContentShowsTheSubtitleInTheCaptionsRow)
{
    plan.ExpandAncestors(*plan.FindNodeByID(GrammarExercise));
    TTempFolder folder;
    for (const bool content : {true, false}) {
        SCOPED_TRACE(content ? "content" : "plan");
        SetPrinterOutputFile(folder.Path("out.pdf"));
        ASSERT_TRUE(VekPrint::SelectPrinter());
        VekPrint::BeginPrintJob("Contents");
        if (content)
            VekPrint::PrintPlanRows(plan, "Contents", true, &TPlanPrinting::ContentNodeAfter);
        else
            VekPrint::PrintPlanRows(plan, "Plan", false);
        VekPrint::EndPrintJob();
        SetPrinterOutputFile({});
        const TPrintedPages pages(folder.Path("out.pdf"));
        const std::optional<TPrintedWord> caption = pages.Find(Caption(GrammarExercise), 1);
        const std::optional<TPrintedWord> bullet = pages.Find("•", 1);
        const std::optional<TPrintedWord> subtitle = pages.Find("Sujet", 1);
        ASSERT_TRUE(caption) << pages.Text(1).toStdString();
        EXPECT_EQ(bullet.has_value(), content) << pages.Text(1).toStdString();
        EXPECT_EQ(subtitle.has_value(), content) << pages.Text(1).toStdString();
        if (bullet && subtitle) {
            EXPECT_NEAR(bullet->Top, caption->Top, 1);
            EXPECT_NEAR(subtitle->Top, caption->Top, 1);
            EXPECT_LT(caption->Right, bullet->Left);
            EXPECT_LT(bullet->Right, subtitle->Left);
        }
    }
}

TEST_F(Printing, CountsSixDialogueTracksAPage)
{
    for (const auto& [tracks, pages] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {6, 1}, {7, 2}, {12, 2}})
        EXPECT_EQ(VekPrint::CeilDiv6(tracks), pages) << tracks;
}

TEST_F(Printing, GivesAWrittenExerciseASecondPageOnlyWhereItsGrammarPrintsAsSolution)
{
    const TPlanNode& exercise = *plan.FindNodeByID(GrammarExercise);
    const struct
    {
        bool TCourseSettings::*Setting;
        int Pages;
    } cases[] = {
        {nullptr, 1},
        {&TCourseSettings::MorvaneStyle, 2},
        {&TCourseSettings::PrintGrammarAsSolution, 2},
        // The Special and Brisol styles force it on for their screens, which takes nothing from the book.
        {&TCourseSettings::NoStaticGrammar, 1},
    };
    for (const auto& [setting, pages] : cases) {
        const TCourseSettings saved = Settings();
        if (setting)
            Settings().*setting = true;
        EXPECT_EQ(VekPrint::GetNodePrintPageCount(exercise), pages) << (setting ? "with a setting" : "plain");
        Settings() = saved;
    }
}

TEST_F(Printing, RefusesASecondJobWhileOneRuns)
{
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("First");
    EXPECT_FALSE(VekPrint::SelectPrinter());
    EXPECT_ANY_THROW(VekPrint::BeginPrintJob("Second"));
    VekPrint::EndPrintJob();
    EXPECT_TRUE(VekPrint::SelectPrinter());
}

// While pages are made, the learner's keys reach no window and Escape asks for a stop; but a message box that a screen
// shows meanwhile must still take its answer, or the print would wait for it for ever.
TEST(PrintInputHold, HoldsTheLearnersKeysButLetsAMessageBoxBeAnswered)
{
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const VekPrint::TPrintInputHold hold;
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(hold.StopRequested());
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_TRUE(hold.StopRequested());

    bool forced = false;
    QTimer answer, rescue;
    answer.callOnTimeout([] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    rescue.callOnTimeout([&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            forced = true;
            box->close();
        }
    });
    answer.start(100);
    rescue.setSingleShot(true);
    rescue.start(3000);
    RunMessageDialog({.Text = "A screen could not be opened."});
    EXPECT_FALSE(forced);
}

} // namespace
