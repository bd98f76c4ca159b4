// The real Player against an empty Qt window: start, memory, changes of screen and idling.

#include "bench/report/Report.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/player/PlayerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

constexpr char Painted[] = "Shown: ";
constexpr char ScreenEnding[] = "TVekForm.WMModalResult #1";
constexpr TPoint FirstItem{540, 360};
constexpr TPoint NextButton{1232, 21};
constexpr TPoint PreviousButton{1196, 21};

// A program whose check points are timed as they arrive. Not a TChildProcess, which writes them to a file: a pipe
// hands each line over at once, and reading it costs nothing however long the run grows.
class TTimedRun
{
public:
    explicit TTimedRun(const QStringList& command)
    {
        process_.setReadChannel(QProcess::StandardError);
        clock_.start();
        process_.start(command.first(), command.mid(1));
    }

    ~TTimedRun()
    {
        process_.terminate();
        process_.waitForFinished();
    }

    // Seconds since the start.
    double WaitForLine(const char* text)
    {
        while (process_.canReadLine() || process_.waitForReadyRead())
            if (process_.canReadLine() && process_.readLine().contains(text))
                return double(clock_.nsecsElapsed()) / 1e9;
        throw Exception(Format("No line \"%s\" came.", text));
    }

    double Megabytes() const { return Status("status").section("VmRSS:", 1).section("kB", 0, 0).toDouble() / 1024; }

    // Of all threads.
    double ProcessorSeconds() const
    {
        constexpr int userField = 11, systemField = 12, ticksPerSecond = 100;
        const QStringList fields = Status("stat").section(") ", 1).split(u' ');
        return (fields[userField].toDouble() + fields[systemField].toDouble()) / ticksPerSecond;
    }

private:
    QString Status(const char* name) const
    {
        QFile file(Format("/proc/%d/%s", process_.processId(), name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QString();
    }

    QProcess process_;
    QElapsedTimer clock_;
};

struct TStart
{
    double Seconds = 1e9;
    double Megabytes = 0;
};

TStart MeasureStart(const QStringList& command)
{
    TStart best;
    for (int attempt = 0; attempt < 8; ++attempt) {
        TTimedRun run(command);
        best.Seconds = std::min(best.Seconds, run.WaitForLine(Painted));
        best.Megabytes = run.Megabytes();
    }
    return best;
}

void MeasureWork(const TDesktop& desktop, const QStringList& command, const TStart& yardstick)
{
    TTimedRun run(command);
    run.WaitForLine(Painted);
    const TPoint corner = desktop.WindowBounds(desktop.WaitForWindow(TinyCourse::Title)).TopLeft();
    std::vector<double> times;
    double earlyMegabytes = 0;
    // Into the first unit, and then back and forth between it and its exercise.
    for (int change = 1; change <= 600; ++change) {
        const TPoint button = corner + (change <= 2 ? FirstItem : change % 2 == 1 ? PreviousButton : NextButton);
        TChildProcess click({"xdotool", "mousemove", QString::number(button.X), QString::number(button.Y), "click",
                             "--delay", "0", "1"});
        const double start = run.WaitForLine(ScreenEnding);
        times.push_back(run.WaitForLine(Painted) - start);
        (void)click.WaitForExit();
        if (change == 100)
            earlyMegabytes = run.Megabytes();
    }
    std::ranges::sort(times);
    ReportAtMost("change of screen, upper quartile", times[times.size() * 3 / 4], yardstick.Seconds, 1);
    ReportAtMost("memory at the 600th change, to the 100th", run.Megabytes(), earlyMegabytes, 1.05, "MB");

    constexpr int idleSeconds = 5;
    QThread::sleep(1);
    const double before = run.ProcessorSeconds();
    QThread::sleep(idleSeconds);
    ReportAtMost("idle, of one core", (run.ProcessorSeconds() - before) / idleSeconds * 100, 1, 1, "%");
}

} // namespace

int main(int argc, char** argv)
{
    const TTempHome home;
    const QCoreApplication application(argc, argv);
    const TDesktop desktop;
    TurnOnCheckPoints();
    const QString course = home.Write("Course.bag", TinyCourse::Items("FaceLiftStyle = \"True\"").Bytes());
    const QString courseWithoutLogo =
        home.Write("NoLogo.bag", TinyCourse::Items("FaceLiftStyle = \"True\"\nNoLogo = \"True\"", 18).Bytes());
    const QStringList player{BuildPath("bin/Player"), "/BAG=" + course, "/FRESH"};

    const TStart yardstick = MeasureStart({BuildPath("test-bin/bench_empty_window")});
    // The start logo ends its turn on its first frame and holds it for a quarter of a second before the first screen
    // comes, so the Player's own start is the figure without it.
    const TStart withoutLogo = MeasureStart({BuildPath("bin/Player"), "/BAG=" + courseWithoutLogo, "/FRESH"});
    ReportAtMost("first painted screen, start logo off", withoutLogo.Seconds, yardstick.Seconds, 5);
    const TStart ours = MeasureStart(player);
    ReportAtMost("start to the first painted screen", ours.Seconds, yardstick.Seconds, 5);
    ReportAtMost("memory then", ours.Megabytes, yardstick.Megabytes, 3, "MB");
    MeasureWork(desktop, player, yardstick);
    return BenchmarkExitCode();
}
