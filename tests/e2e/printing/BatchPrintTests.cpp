// The real Player prints a folder of the tiny course screen by screen, where some of its screens cannot be printed.

#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/PrintedPages.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <functional>

using namespace TinyCourse;
using testing::HasSubstr;

namespace {

constexpr int Missing = 2999, Silent = 3001;

// Screen positions at 1280 by 900 in the face-lift layout: rows of the tree, from its first one down.
constexpr int FirstRow = 234;
constexpr int RowHeight = 20;
constexpr int RowLeft = 90;

class BatchPrint : public testing::Test
{
protected:
    // The course has a dialogue without lines.
    void Start(const std::string& unit)
    {
        TContainerWriter items = ItemsWithContent(unit, "FaceLiftStyle = \"True\"");
        items.Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({Silent, "Silence"}))
            .Add(MakeTable("_TRK", "ID ITEMINDEX TEXT AUDIO$ START STOP IMAGE$", 2));
        disk.Write("TINY.BAG", items.Bytes());
        run.emplace(QStringList{"/BAG=" + disk.Path("TINY.BAG"), "/FILE", "/tagged"});
        frame = desktop.WaitForWindow(Title);
        run->NextNode();
    }

    void Click(int row) const
    {
        desktop.Xdotool({"mousemove", QString::number(RowLeft), QString::number(FirstRow + row * RowHeight)});
        desktop.Xdotool({"click", "1"});
    }

    // What the Player reported since the print dialog's answer. A message box that it reported is answered once it is
    // the active window.
    QString Reported()
    {
        const QString reported = QString::fromStdString(run->Errors()).mid(start_);
        if (reported.count("Message box: ") > answered_) {
            if (const QString box = desktop.ActiveWindow(); !box.isEmpty() && box != frame) {
                desktop.Key("Return");
                (void)WaitFor([&] { return desktop.ActiveWindow() != box; });
                ++answered_;
            }
        }
        return reported;
    }

    // Chooses "Print" in the row's node menu and the print dialog's button, and gives the count of pages printed.
    int Print(int row)
    {
        const QRegularExpressionMatch match = PrintUntil(row, QRegularExpression("Printed (\\d+) pages"));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // The same, until the Player reports that. The dialog's answer may ask more, in a window of its own.
    QRegularExpressionMatch PrintUntil(int row, const QRegularExpression& until,
                                       const std::function<void(const QString& dialog)>& asked = {})
    {
        const std::size_t shown = run->ShownNodes().size();
        Click(row);
        (void)WaitFor([&] { return run->ShownNodes().size() > shown; });
        const std::size_t said = run->Said();
        desktop.Key("Menu");
        desktop.ClickOnScreen(run->WaitForMenuItem("AppGenericPrintCaption", said).Center());
        const QString dialog = desktop.WaitForWindow("^Print$");
        desktop.Xdotool({"windowactivate", "--sync", dialog});
        start_ = QString::fromStdString(run->Errors()).size();
        answered_ = 0;
        desktop.Key("Return");
        if (asked)
            asked(dialog);
        QRegularExpressionMatch match;
        (void)WaitFor([&] { return (match = until.match(Reported())).hasMatch(); }, 120'000);
        return match;
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    QString frame;
    std::optional<TPlayerRun> run;

private:
    qsizetype start_ = 0;
    qsizetype answered_ = 0;
};

// A dialogue without lines and an exercise that a later release of the course dropped: their screens tell why they
// show nothing, the others are printed, and the learner is told afterwards what is missing from the pages.
TEST_F(BatchPrint, LeavesOutScreensThatCannotShowTheirNodesAndSaysSoAfterTheOthers)
{
    Start(Folder(FirstUnit, R"(NAME="Greetings")",
                 Exercises(FirstExercise, 1) + "<dialog ID=\"3001\"/>\n" + Exercises(Missing, 1) +
                     Exercises(SecondExercise, 1)));
    ASSERT_EQ(Print(1), 2) << Reported().toStdString();
    const TPrintedPages printed(QDir::homePath() + "/print.pdf");
    for (const int page : {1, 2})
        EXPECT_THAT(printed.Text(page).toStdString(), HasSubstr("Greetings - To be"));
    const QString told = Format("Silence (%d) not printed!\n? (%d) not printed!", Silent, Missing);
    ASSERT_TRUE(WaitFor([&] { return Reported().contains(told); })) << Reported().toStdString();
    const QString reported = Reported();
    const qsizetype end = reported.indexOf("Printed 2 pages");
    EXPECT_LT(reported.indexOf(Format("Tracks for dialog %d not found!", Silent)), end) << reported.toStdString();
    EXPECT_LT(reported.indexOf(Format("Exercise %d not found!", Missing)), end) << reported.toStdString();
    EXPECT_GT(reported.indexOf(told), end);
    EXPECT_EQ(run->ShownNodes().back(), FirstUnit);
    desktop.PressCloseBox(frame);
    EXPECT_EQ(run->WaitForExit(), 0) << run->Errors();
}

// The PDF file of the print dialog lies on a full disk, which takes none of its pages: the learner is told, and no job
// passes for printed. The next job, to a file that can be written, prints.
TEST_F(BatchPrint, TellsTheLearnerThatAFileThatCouldNotBeWrittenHoldsNoPages)
{
    Start(Folder(FirstUnit, R"(NAME="Greetings")", Exercises(FirstExercise, 1) + Exercises(SecondExercise, 1)));
    const QString output = QDir::homePath() + "/print.pdf";
    ASSERT_TRUE(QFile::link("/dev/full", output));
    // The dialog asks whether to overwrite the file that is there.
    const auto overwrite = [&](const QString& dialog) {
        ASSERT_TRUE(WaitFor([&] {
            const QString active = desktop.ActiveWindow();
            return !active.isEmpty() && active != dialog && active != frame;
        }));
        desktop.Key("alt+y");
    };
    const QRegularExpressionMatch told = PrintUntil(
        1, QRegularExpression("Message box: .*The printed pages could not be written to \"([^\"]+)\"!"), overwrite);
    ASSERT_TRUE(told.hasMatch()) << Reported().toStdString();
    EXPECT_EQ(told.captured(1), output);
    EXPECT_THAT(Reported().toStdString(), testing::Not(HasSubstr("Printed ")));
    // The box is answered, and the screen that was on show before the print is shown again.
    ASSERT_TRUE(WaitFor([&] { return (void)Reported(), desktop.ActiveWindow() == frame; })) << Reported().toStdString();
    EXPECT_EQ(run->ShownNodes().back(), FirstUnit);

    ASSERT_TRUE(QFile::remove(output));
    // The print opens the row's screen, so another one is shown first.
    const std::size_t shown = run->ShownNodes().size();
    Click(0);
    ASSERT_TRUE(WaitFor([&] { return run->ShownNodes().size() > shown; }));
    ASSERT_EQ(Print(1), 2) << Reported().toStdString();
    EXPECT_EQ(TPrintedPages(output).Count(), 2);
    desktop.PressCloseBox(frame);
    EXPECT_EQ(run->WaitForExit(), 0) << run->Errors();
}

} // namespace
