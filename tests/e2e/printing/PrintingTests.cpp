// The real Player prints the sample course through the system's print dialog, which writes a PDF file into the home
// folder. The pages are read back with poppler's tools.

#include "base/Folders.h"
#include "base/program/Commands.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/PrintedPages.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <iostream>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr char PlanWindow[] = "^Learning plan$";
constexpr char FaceLiftBag[] = "COURSE.BAG";

// A branch of the course: a tile of the classic layout's first screen, and a row beside the face-lift layout's plan.
struct TBranch
{
    const char* Caption;
    int ID;
};
constexpr TBranch Units{"Units", 1010};
constexpr TBranch SkillsCheck{"Skills check", 1570};
constexpr TBranch Words{"Words", 1800};

// Items of the node menu.
constexpr char PrintItem[] = "Print";
constexpr char CardsItem[] = "Print word cards";
constexpr char BookItem[] = "Print as a book";

// The way to the results of the skills check, which the check's two exercises lead to unanswered: the tiles of the
// folders on the way and of the exercises.
constexpr const char* WayToGrammar[] = {"Start the check", "Grammar", "Skills check: grammar"};
constexpr char VocabularyExercise[] = "Skills check: vocabulary";
constexpr int ResultsFolder = 1580;

// The recognizer's start, which each screen asks for while it listens.
constexpr char RecognizerStart[] = "TRecognizer.Start #1";

class Printing : public testing::TestWithParam<TScreen>
{
protected:
    // Sees what the Player has reported since the dialog's answer, while it prints.
    using TPrintWatch = std::function<void(const QString& reported)>;

    // The plan of "/FILE" is a file on the desktop. The learner chose English in the Language menu, so the node menu
    // and the translations printed are English.
    void Launch(const QString& bag)
    {
        bag_ = bag;
        QFile::remove(PlanFile());
        StoreTranslationLanguage(Format("SAMPLE_1_%d", bag == FaceLiftBag ? 1 : 2), LANG_ENGLISH);
        Run.emplace(QStringList{"/BAG=" + BuildPath("sample/" + bag), "/FILE"});
        seen_ = 0;
        ASSERT_NO_THROW(Run->NextNode());
    }

    void End() { ASSERT_EQ(Run->Terminate(), 0) << Run->Errors(); }

    static QString Output() { return QDir::homePath() + "/print.pdf"; }
    static QString PlanFile() { return DesktopPlanFolder() + "/SagiPlan.xml"; }

    QString Frame() const { return Desktop.WaitForWindow("^English for beginners"); }

    // Shows the branch and puts the keys into the plan tree, where its row is the current one. In the face-lift layout
    // a click on the branch's row does both, and opens nothing when the branch is on show.
    void ChooseBranch(const TBranch& branch)
    {
        const bool shown = Run->ShownNodes().back() == branch.ID;
        if (bag_ == FaceLiftBag)
            ClickInFrame(Format("branch %d", branch.ID));
        else if (!shown)
            ClickInFrame(QString("name ") + branch.Caption);
        if (!shown) {
            ASSERT_EQ(Run->NextNode(), branch.ID) << Run->Errors();
        }
        if (bag_ != FaceLiftBag)
            Desktop.Xdotool({"windowactivate", "--sync", Desktop.WaitForWindow(PlanWindow)});
    }

    // Opens the branch's node menu by its key and chooses the item, then prints to the dialog's PDF file.
    int PrintFromMenu(const TBranch& branch, const char* item, const std::function<void()>& whileAsked = {},
                      const TPrintWatch& whilePrinting = {})
    {
        ChooseBranch(branch);
        const std::size_t said = Run->Said();
        Desktop.Key("Menu");
        const TRect place = Run->WaitForMenuItem(item, said);
        return PrintThroughDialog([&] { Desktop.ClickOnScreen(place.Center()); }, whileAsked, whilePrinting);
    }

    // Clicks what asks for the printer, lets the dialog print, and gives the count of pages printed.
    int PrintThroughDialog(const std::function<void()>& askForPrinter, const std::function<void()>& whileAsked = {},
                           const TPrintWatch& whilePrinting = {})
    {
        QFile::remove(Output());
        askForPrinter();
        if (Desktop.FindWindow("^Print$").isEmpty() &&
            !WaitFor([&] { return !Desktop.FindWindow("^Print$").isEmpty(); })) {
            const QString screen =
                QString("%1/printing-failure %2.png").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid());
            Desktop.SaveScreenshot(screen);
            std::cerr << "No print dialog yet; the screen is in " << screen.toStdString() << '\n';
        }
        const QString dialog = Desktop.WaitForWindow("^Print$");
        if (whileAsked)
            whileAsked();
        Desktop.Xdotool({"windowactivate", "--sync", dialog});
        const qsizetype start = QString::fromStdString(Run->Errors()).size();
        Desktop.Key("Return");
        const QRegularExpression printed("Printed (\\d+) pages");
        QString errors;
        QRegularExpressionMatch match;
        const auto done = [&] {
            errors = QString::fromStdString(Run->Errors());
            match = printed.match(errors, seen_);
            if (!match.hasMatch() && whilePrinting)
                whilePrinting(errors.mid(start));
            return match.hasMatch();
        };
        if (!WaitFor(done, 200'000))
            return -1;
        job_ = errors.mid(start, match.capturedEnd() - start).toStdString();
        seen_ = match.capturedEnd();
        return match.captured(1).toInt();
    }

    // What the Player reported from the dialog's answer to the end of the last job.
    const std::string& Job() const { return job_; }

    // The frame comes to the front first, as it does when the learner clicks its title: on a small screen the plan
    // window covers some of it.
    void ClickInFrame(const QString& place)
    {
        const QString frame = Frame();
        Desktop.Xdotool({"windowactivate", "--sync", frame});
        Desktop.Click(frame, Run->Place(place).Center());
    }

    void Click(Command item) { ClickInFrame(Format("item %d", int(item))); }

    // What the screen shown last calls so, such as the caption of a folder's tile.
    int Open(const QString& name)
    {
        ClickInFrame("name " + name);
        return Run->NextNode();
    }

    // A test exercise takes the first click for its check, and leads on with the next.
    int LeaveExercise()
    {
        const std::size_t shown = Run->ShownNodes().size();
        for (int attempt = 0; attempt < 4 && Run->ShownNodes().size() == shown; ++attempt) {
            Click(Command::Next);
            (void)WaitFor([&] { return Run->ShownNodes().size() > shown; }, 2000);
        }
        return Run->NextNode();
    }

    static std::string PageText(int page) { return TPrintedPages(Output()).Text(page).toStdString(); }
    static int Pages() { return TPrintedPages(Output()).Count(); }

    static std::size_t Count(const std::string& text, std::string_view what)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    TDesktop Desktop{GetParam()};
    TSoundServer Sound;
    std::optional<TPlayerRun> Run;

private:
    QString bag_;
    qsizetype seen_ = 0;
    std::string job_;
};

TEST_P(Printing, PrintsTheSamplesWordsAsAListAndAsCardsInBothLayouts)
{
    for (const char* bag : {"CLASSIC.BAG", FaceLiftBag}) {
        Launch(bag);
        // The 48 words, each once, though the whole dictionary holds them beside their topics.
        ASSERT_EQ(PrintFromMenu(Words, PrintItem), 3) << bag << Run->Errors();
        EXPECT_EQ(Pages(), 3) << bag;
        const TPrintedPages listPages(Output());
        const std::optional<TPrintedWord> apple = listPages.Find("apple"), fruit = listPages.Find("round");
        ASSERT_TRUE(apple && fruit) << bag << PageText(1);
        EXPECT_NEAR(apple->Top, fruit->Top, 1) << bag;
        for (const TPrintedWord& word : listPages.Words()) {
            EXPECT_GE(word.Left, 17.0) << bag << " " << word.Text.toStdString(); // the label square's edge
            EXPECT_LE(word.Right, 186.5) << bag << " " << word.Text.toStdString();
        }

        ASSERT_EQ(PrintFromMenu(Words, CardsItem), 12) << bag << Run->Errors();
        // A front and its back lie on the two sides of one sheet: on the back, each card is in the other column.
        const TPrintedPages sheets(Output());
        const std::optional<TPrintedWord> front = sheets.Find("apple", 1), back = sheets.Find("round", 2),
                                          nextFront = sheets.Find("bill", 1), nextBack = sheets.Find("says", 2);
        ASSERT_TRUE(front && back && nextFront && nextBack) << bag << PageText(2);
        constexpr double CardWidth = 105;
        EXPECT_LT(front->Left, CardWidth) << bag;
        EXPECT_GT(nextFront->Left, CardWidth) << bag;
        EXPECT_GT(back->Left, CardWidth) << bag;
        EXPECT_LT(nextBack->Left, CardWidth) << bag;
        EXPECT_NEAR(front->Top, back->Top, 1) << bag;
        // The back's line "a round fruit" starts where the front's "apple" does, one card to the right.
        double lineStart = back->Left;
        for (const TPrintedWord& word : sheets.Words())
            if (word.Page == 2 && std::abs(word.Top - back->Top) < 1 && word.Left > CardWidth)
                lineStart = std::min(lineStart, word.Left);
        EXPECT_NEAR(lineStart - CardWidth, front->Left, 1) << bag;
        End();
    }
}

TEST_P(Printing, PrintsTheUnitsAsABookInBothLayouts)
{
    for (const char* bag : {"CLASSIC.BAG", FaceLiftBag}) {
        Launch(bag);
        // Cover, contents, and the 23 pages that the contents count.
        ASSERT_EQ(PrintFromMenu(Units, BookItem), 25) << bag << Run->Errors();
        // The recognizer rests while the screens are printed, and listens again once the units are back.
        EXPECT_EQ(Count(Job(), RecognizerStart), 1u) << bag;
        EXPECT_GT(Job().rfind(RecognizerStart), Job().rfind("Shown: ")) << bag;
        EXPECT_THAT(PageText(1), HasSubstr("Units"));
        EXPECT_THAT(PageText(1), HasSubstr("23 pages"));
        const std::string contents = PageText(2);
        EXPECT_THAT(contents, HasSubstr("Anna arrives"));
        EXPECT_THAT(contents, HasSubstr("23"));
        // A sentence training has no page, nor have the quick check and the review, which are still empty: the book
        // neither counts nor lists them.
        for (const char* left : {"Say it like Anna", "Quick check", "Review"})
            EXPECT_THAT(contents, Not(HasSubstr(left))) << bag;
        EXPECT_THAT(PageText(3), HasSubstr("Hello, Anna! Welcome to London!"));
        EXPECT_THAT(PageText(25), HasSubstr("| 23 |"));
        End();
        // The tests' exercises were opened to be printed, not worked: none has a score or a date.
        const QString plan = QString::fromStdString(ReadFileBytes(PlanFile()));
        EXPECT_TRUE(plan.contains("ID=\"1573\"")) << bag;
        EXPECT_FALSE(plan.contains(QRegularExpression("<exercise [^>]*(Date=|npsDone)"))) << bag;
    }
}

} // namespace

namespace {

TEST_P(Printing, PrintsTheResultsPageTwoHundredMillimetresWideInBothLayouts)
{
    for (const char* bag : {"CLASSIC.BAG", FaceLiftBag}) {
        Launch(bag);
        ASSERT_NO_FATAL_FAILURE(ChooseBranch(SkillsCheck));
        for (const char* tile : WayToGrammar)
            Open(tile);
        LeaveExercise();
        Open(VocabularyExercise);
        ASSERT_EQ(LeaveExercise(), ResultsFolder) << bag << Run->Errors();

        ASSERT_EQ(PrintThroughDialog([&] { Click(Command::Print); }), 1) << bag << Run->Errors();
        const std::string page = PageText(1);
        for (const char* text : {"Grammar", "Vocabulary", "0%", "First steps", "Going further"})
            EXPECT_THAT(page, HasSubstr(text)) << bag;
        // The screen is 200 mm wide from the printable area's edge, a few millimetres in from the paper's, and so
        // starts left of the other pages' text column at 23 mm.
        const std::vector<TPrintedWord> words = TPrintedPages(Output()).Words();
        ASSERT_FALSE(words.empty()) << bag;
        for (const TPrintedWord& word : words) {
            EXPECT_GE(word.Left, 0.0) << bag << " " << word.Text.toStdString();
            EXPECT_LE(word.Right, 210.0) << bag << " " << word.Text.toStdString();
        }
        EXPECT_LT(std::ranges::min(words, {}, &TPrintedWord::Left).Left, 23.0) << bag;
        // The job is named after the program, as its window is, not after the course alone.
        EXPECT_THAT(RunTool({"pdfinfo", Output()}), HasSubstr("English for beginners - A Weekend in London")) << bag;
        End();
    }
}

// A minimised Player paints no screen, so each one waits out the time for its first paint and is printed all the same.
TEST_P(Printing, PrintsTheScreensOfAMinimisedPlayerAfterWaitingForTheirFirstPaint)
{
    Launch("CLASSIC.BAG");
    QElapsedTimer printing;
    const int pages = PrintFromMenu(SkillsCheck, PrintItem, [&] {
        Desktop.Xdotool({"windowminimize", Desktop.WaitForWindow("^English for beginners")});
        printing.start();
    });
    ASSERT_EQ(pages, 2) << Run->Errors();
    // Two exercises and the folder that is shown again, five seconds each; the first wait may begin a moment before
    // the minimised window is seen here.
    EXPECT_GE(printing.elapsed(), 3 * 5000 - 1000);
    EXPECT_LT(printing.elapsed(), 60'000);
    EXPECT_EQ(Count(Job(), "Printing without a first paint"), 3u) << Job();
    EXPECT_THAT(PageText(1), HasSubstr("The hotel"));
    EXPECT_THAT(PageText(2), HasSubstr("The first meal of the day"));
    End();
}

TEST_P(Printing, EscapeEndsABookAfterTheScreenBeingPrintedAndShowsTheUnitsAgain)
{
    Launch("CLASSIC.BAG");
    // The learner presses the key once the book's third screen is on show.
    bool pressed = false;
    const int pages = PrintFromMenu(Units, BookItem, {}, [&](const QString& reported) {
        if (!pressed && reported.count("Shown: ") >= 3) {
            Desktop.Key("Escape");
            pressed = true;
        }
    });
    // The cover, the contents, and the pages of the screens shown until then.
    ASSERT_GT(pages, 2) << Run->Errors();
    EXPECT_LT(pages, 25) << Run->Errors();
    EXPECT_EQ(Run->ShownNodes().back(), Units.ID);
    End();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Screens, Printing, testing::Values(UsualScreen, SmallScreen, SharpScreen),
                         [](const auto& info) { return ScreenTestName(info.param); });
