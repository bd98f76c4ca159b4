// The real Player prints the sample course through the system's print dialog, which writes a PDF file into the home
// folder. The pages are read back with poppler's tools.

#include "base/Folders.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Rows of the plan on a desktop of 1280 x 900: the classic plan window, and the face-lift plan's tree.
constexpr TPoint ClassicUnits{40, 92};
constexpr TPoint ClassicWords{44, 212};
constexpr TPoint FaceLiftUnits{110, 507};
// Items of the node menus that open there: "Print", "Print word cards" and "Print as a book".
constexpr TPoint ClassicWordsPrint{84, 629};
constexpr TPoint ClassicWordsCards{115, 673};
constexpr TPoint ClassicUnitsBook{108, 531};
constexpr TPoint FaceLiftUnitsBook{178, 439};

class Printing : public testing::Test
{
protected:
    // The plan of "/FILE" is a file on the desktop.
    void Launch(const QString& bag)
    {
        QFile::remove(PlanFile());
        Run.emplace(QStringList{"/BAG=" + BuildPath("sample/" + bag), "/FILE"});
        ASSERT_NO_THROW(Run->NextNode());
    }

    void End() { ASSERT_EQ(Run->Terminate(), 0) << Run->Errors(); }

    static QString Output() { return QDir::homePath() + "/print.pdf"; }
    static QString PlanFile() { return DesktopPlanFolder() + "/SagiPlan.xml"; }

    // Opens the row's node menu and chooses the item, then prints to the dialog's PDF file.
    int PrintFromMenu(TPoint row, TPoint item)
    {
        QFile::remove(Output());
        Click(row, "1");
        Click(row, "3");
        (void)WaitFor([] { return false; }, 1500);
        Click(item, "1");
        if (Desktop.FindWindow("^Print$").isEmpty() &&
            !WaitFor([&] { return !Desktop.FindWindow("^Print$").isEmpty(); }))
            Desktop.SaveScreenshot(QDir::tempPath() + "/printing-failure.png");
        Desktop.Xdotool({"windowactivate", "--sync", Desktop.WaitForWindow("^Print$")});
        Desktop.Key("Return");
        const QRegularExpression printed("Printed (\\d+) pages");
        QRegularExpressionMatch match;
        const auto done = [&] {
            match = printed.match(QString::fromStdString(Run->Errors()), seen_);
            return match.hasMatch();
        };
        if (!WaitFor(done, 200'000))
            return -1;
        seen_ = match.capturedEnd();
        return match.captured(1).toInt();
    }

    void Click(TPoint point, const QString& button) const
    {
        Desktop.Xdotool({"mousemove", QString::number(point.X), QString::number(point.Y), "click", button});
    }

    static std::string PageText(int page)
    {
        const QString number = QString::number(page);
        return RunTool({"pdftotext", "-layout", "-f", number, "-l", number, Output(), "-"});
    }

    static int Pages()
    {
        const QRegularExpressionMatch match =
            QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(RunTool({"pdfinfo", Output()})));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    TDesktop Desktop;
    TSoundServer Sound;
    std::optional<TPlayerRun> Run;

private:
    qsizetype seen_ = 0;
};

TEST_F(Printing, PrintsTheSamplesWordsAsAListAndAsCardsInTheClassicLayout)
{
    Launch("CLASSIC.BAG");
    // The 48 words, each once, though the whole dictionary holds them beside their topics.
    ASSERT_EQ(PrintFromMenu(ClassicWords, ClassicWordsPrint), 3) << Run->Errors();
    EXPECT_EQ(Pages(), 3);
    const std::string list = PageText(1);
    EXPECT_THAT(list, HasSubstr("apple"));
    EXPECT_THAT(list, HasSubstr("a round fruit"));

    ASSERT_EQ(PrintFromMenu(ClassicWords, ClassicWordsCards), 12) << Run->Errors();
    // A front and its back lie on the two sides of one sheet: the back's columns are swapped.
    const std::string front = PageText(1), back = PageText(2);
    EXPECT_LT(front.find("apple"), front.find("bill"));
    EXPECT_GT(back.find("a round fruit"), back.find("it says what you must pay"));
    End();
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
