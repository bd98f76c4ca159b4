// The real Player prints the sample course through the system's print dialog, which writes a PDF file into the home
// folder. The pages are read back with poppler's tools.

#include "base/Folders.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/PrintedPages.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Rows of the plan on a desktop of 1280 x 900: the classic plan window, and the face-lift plan's tree.
constexpr TPoint ClassicUnits{40, 92};
constexpr TPoint ClassicSkillsCheck{58, 112};
constexpr TPoint ClassicWords{44, 212};
constexpr TPoint FaceLiftUnits{110, 507};
// Items of the node menus that open there: "Print", "Print word cards" and "Print as a book".
constexpr TPoint ClassicWordsPrint{84, 629};
constexpr TPoint ClassicWordsCards{115, 673};
constexpr TPoint ClassicUnitsBook{108, 531};
constexpr TPoint ClassicSkillsCheckPrint{98, 528};
constexpr TPoint FaceLiftUnitsBook{178, 439};
// The face-lift layout's "Words" above its plan, the branch's row in the plan, and its menu's two print items.
constexpr TPoint FaceLiftWordsSection{83, 391};
constexpr TPoint FaceLiftWords{110, 507};
constexpr TPoint FaceLiftWordsPrint{150, 416};
constexpr TPoint FaceLiftWordsCards{181, 460};

// The way to the results of the skills check, which the check's two exercises lead to unanswered: the first tile of
// each folder on the way, and the arrow to the next page. Then the results page's "Print".
struct TWayToResults
{
    const char* Bag;
    TPoint SkillsCheck, FirstTile, Next, Print;
};
constexpr TWayToResults ClassicWay{"CLASSIC.BAG", {765, 200}, {648, 310}, {1262, 29}, {892, 29}};
constexpr TWayToResults FaceLiftWay{"COURSE.BAG", {100, 261}, {543, 433}, {1235, 92}, {867, 92}};
constexpr int ResultsFolder = 1580;

// The recognizer's start, which each screen asks for while it listens.
constexpr char RecognizerStart[] = "TRecognizer.Start #1";

class Printing : public testing::Test
{
protected:
    // Sees what the Player has reported since the dialog's answer, while it prints.
    using TPrintWatch = std::function<void(const QString& reported)>;

    // The plan of "/FILE" is a file on the desktop.
    void Launch(const QString& bag)
    {
        QFile::remove(PlanFile());
        Run.emplace(QStringList{"/BAG=" + BuildPath("sample/" + bag), "/FILE"});
        seen_ = 0;
        ASSERT_NO_THROW(Run->NextNode());
    }

    void End() { ASSERT_EQ(Run->Terminate(), 0) << Run->Errors(); }

    static QString Output() { return QDir::homePath() + "/print.pdf"; }
    static QString PlanFile() { return DesktopPlanFolder() + "/SagiPlan.xml"; }

    // Opens the row's node menu and chooses the item, then prints to the dialog's PDF file.
    int PrintFromMenu(TPoint row, TPoint item, const std::function<void()>& whileAsked = {},
                      const TPrintWatch& whilePrinting = {})
    {
        Click(row, "1");
        Click(row, "3");
        (void)WaitFor([] { return false; }, 1500);
        return PrintThroughDialog(item, whileAsked, whilePrinting);
    }

    // Clicks what asks for the printer, lets the dialog print, and gives the count of pages printed.
    int PrintThroughDialog(TPoint item, const std::function<void()>& whileAsked = {},
                           const TPrintWatch& whilePrinting = {})
    {
        QFile::remove(Output());
        Click(item, "1");
        if (Desktop.FindWindow("^Print$").isEmpty() &&
            !WaitFor([&] { return !Desktop.FindWindow("^Print$").isEmpty(); }))
            Desktop.SaveScreenshot(QDir::tempPath() + "/printing-failure.png");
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

    void Click(TPoint point, const QString& button) const
    {
        Desktop.Xdotool({"mousemove", QString::number(point.X), QString::number(point.Y), "click", button});
    }

    int OpenAt(TPoint point)
    {
        Click(point, "1");
        return Run->NextNode();
    }

    // A test exercise takes the first click for its check, and leads on with the next.
    int LeaveExercise(TPoint next)
    {
        const std::size_t shown = Run->ShownNodes().size();
        for (int attempt = 0; attempt < 4 && Run->ShownNodes().size() == shown; ++attempt) {
            Click(next, "1");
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

    TDesktop Desktop;
    TSoundServer Sound;
    std::optional<TPlayerRun> Run;

private:
    qsizetype seen_ = 0;
    std::string job_;
};

TEST_F(Printing, PrintsTheSamplesWordsAsAListAndAsCardsInBothLayouts)
{
    const struct
    {
        const char* Bag;
        std::optional<TPoint> Section; // the face-lift layout's plan shows the branch chosen above it
        TPoint Words, List, Cards;
    } layouts[] = {{"CLASSIC.BAG", std::nullopt, ClassicWords, ClassicWordsPrint, ClassicWordsCards},
                   {"COURSE.BAG", FaceLiftWordsSection, FaceLiftWords, FaceLiftWordsPrint, FaceLiftWordsCards}};
    for (const auto& [bag, section, words, list, cards] : layouts) {
        Launch(bag);
        if (section)
            OpenAt(*section);
        // The 48 words, each once, though the whole dictionary holds them beside their topics.
        ASSERT_EQ(PrintFromMenu(words, list), 3) << bag << Run->Errors();
        EXPECT_EQ(Pages(), 3) << bag;
        const TPrintedPages listPages(Output());
        const std::optional<TPrintedWord> apple = listPages.Find("apple"), fruit = listPages.Find("round");
        ASSERT_TRUE(apple && fruit) << bag << PageText(1);
        EXPECT_NEAR(apple->Top, fruit->Top, 1) << bag;
        for (const TPrintedWord& word : listPages.Words()) {
            EXPECT_GE(word.Left, 17.0) << bag << " " << word.Text.toStdString(); // the label square's edge
            EXPECT_LE(word.Right, 186.5) << bag << " " << word.Text.toStdString();
        }

        ASSERT_EQ(PrintFromMenu(words, cards), 12) << bag << Run->Errors();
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

TEST_F(Printing, PrintsTheUnitsAsABookInBothLayouts)
{
    const struct
    {
        const char* Bag;
        TPoint Units, Book;
    } layouts[] = {{"CLASSIC.BAG", ClassicUnits, ClassicUnitsBook}, {"COURSE.BAG", FaceLiftUnits, FaceLiftUnitsBook}};
    for (const auto& [bag, units, book] : layouts) {
        Launch(bag);
        // Cover, contents, and the 24 pages that the contents count.
        ASSERT_EQ(PrintFromMenu(units, book), 26) << bag << Run->Errors();
        // The recognizer rests while the screens are printed, and listens again once the units are back.
        EXPECT_EQ(Count(Job(), RecognizerStart), 1u) << bag;
        EXPECT_GT(Job().rfind(RecognizerStart), Job().rfind("Shown: ")) << bag;
        EXPECT_THAT(PageText(1), HasSubstr("Units"));
        const std::string contents = PageText(2);
        EXPECT_THAT(contents, HasSubstr("Anna arrives"));
        EXPECT_THAT(contents, HasSubstr("24"));
        EXPECT_THAT(PageText(3), HasSubstr("Hello, Anna! Welcome to London!"));
        EXPECT_THAT(PageText(26), HasSubstr("| 24 |"));
        End();
        // The tests' exercises were opened to be printed, not worked: none has a score or a date.
        const QString plan = QString::fromStdString(ReadFileBytes(PlanFile()));
        EXPECT_TRUE(plan.contains("ID=\"1573\"")) << bag;
        EXPECT_FALSE(plan.contains(QRegularExpression("<exercise [^>]*(Date=|npsDone)"))) << bag;
    }
}

} // namespace

namespace {

TEST_F(Printing, PrintsTheResultsPageWithinTheMarginsInBothLayouts)
{
    for (const TWayToResults& way : {ClassicWay, FaceLiftWay}) {
        Launch(way.Bag);
        OpenAt(way.SkillsCheck);
        for (int folder = 0; folder < 3; ++folder) // the check, its grammar folder, its exercise
            OpenAt(way.FirstTile);
        LeaveExercise(way.Next);
        OpenAt(way.FirstTile);
        ASSERT_EQ(LeaveExercise(way.Next), ResultsFolder) << way.Bag << Run->Errors();

        ASSERT_EQ(PrintThroughDialog(way.Print), 1) << way.Bag << Run->Errors();
        const std::string page = PageText(1);
        for (const char* text : {"Grammar", "Vocabulary", "0%", "First steps", "Going further"})
            EXPECT_THAT(page, HasSubstr(text)) << way.Bag;
        // The column of the other pages, from 23 to 186 mm.
        for (const TPrintedWord& word : TPrintedPages(Output()).Words()) {
            EXPECT_GE(word.Left, 23.0) << way.Bag << " " << word.Text.toStdString();
            EXPECT_LE(word.Right, 186.5) << way.Bag << " " << word.Text.toStdString();
        }
        End();
    }
}

// A minimised Player paints no screen, so each one waits out the time for its first paint and is printed all the same.
TEST_F(Printing, PrintsTheScreensOfAMinimisedPlayerAfterWaitingForTheirFirstPaint)
{
    Launch("CLASSIC.BAG");
    QElapsedTimer printing;
    const int pages = PrintFromMenu(ClassicSkillsCheck, ClassicSkillsCheckPrint, [&] {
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

TEST_F(Printing, EscapeEndsABookAfterTheScreenBeingPrintedAndShowsTheUnitsAgain)
{
    Launch("CLASSIC.BAG");
    const int units = OpenAt(ClassicUnits);
    // The learner presses the key once the book's third screen is on show.
    bool pressed = false;
    const int pages = PrintFromMenu(ClassicUnits, ClassicUnitsBook, {}, [&](const QString& reported) {
        if (!pressed && reported.count("Shown: ") >= 3) {
            Desktop.Key("Escape");
            pressed = true;
        }
    });
    // The cover, the contents, and the pages of the screens shown until then.
    ASSERT_GT(pages, 2) << Run->Errors();
    EXPECT_LT(pages, 26) << Run->Errors();
    EXPECT_EQ(Run->ShownNodes().back(), units);
    End();
}

} // namespace
