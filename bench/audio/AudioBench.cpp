#include "media/players/Players.h"
#include "media/players/TimeStretcher.h"
#include "report/Report.h"
#include "support/containers/OpenCourse.h"
#include "support/mpeg/MpegFiles.h"
#include "support/sound/SoundServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <ctime>

namespace {

constexpr int Seconds = 5;

std::string MP3File(int samplesPerSec, int channels, int kiloBits)
{
    return EncodeMpeg(QString("lame -t -b %1 --resample %2").arg(kiloBits).arg(samplesPerSec / 1000),
                      VariedSound(Seconds * 1000, samplesPerSec, channels), samplesPerSec, channels);
}

void CompareDecoding(const std::string& name, const std::string& file)
{
    ReportAtMost("decode " + name + " vs libmpg123", MeasureSeconds([&] { DecodeMpeg(file); }),
                 MeasureSeconds([&] { DecodeWithMpg123(file); }), 3);
}

void MeasureStretching()
{
    TBufferedWAVStream source;
    source.SetFileName("speech.mp3");
    const double seconds = MeasureSeconds([&] {
        source.SetStartPos(0);
        for (TTimeStretcher stretcher(source, 0.5); !stretcher.IsFinished();)
            stretcher.Step();
    });
    ReportAtLeast("stretch an MP3 to half speed, times real time", Seconds / seconds, 1, 50, "x");
}

void MeasurePlaying(const std::string& name, TPlayerEvent& endEvent, const std::function<void()>& play)
{
    endEvent = [] { QCoreApplication::exit(); };
    QElapsedTimer wall;
    wall.start();
    const std::clock_t start = std::clock();
    play();
    QCoreApplication::exec();
    ReportAtMost(name + ", processor time vs duration", double(std::clock() - start) / CLOCKS_PER_SEC,
                 double(wall.elapsed()) / 1000, 0.05);
}

} // namespace

int main(int argc, char** argv)
{
    const TTempHome home;
    const QCoreApplication application(argc, argv);
    const std::string speech = MP3File(24000, 1, 64);
    const TOpenCourse course(TContainerWriter().Add("SPEECH.MP3", speech));

    CompareDecoding("24 kHz mono MP3", speech);
    CompareDecoding("48 kHz stereo MP3", MP3File(48000, 2, 128));
    MeasureStretching();

    const TSoundServer server;
    TSoundPlayers players;
    MeasurePlaying("play", players.AudioPlayer.OnEnd, [&] {
        const auto stream = std::make_shared<TBufferedWAVStream>();
        stream->SetFileName("speech.mp3");
        players.AudioPlayer.Play(stream);
    });
    MeasurePlaying("play slowly", players.SlowPlayer.OnPlayingStopped, [&] {
        players.SlowPlayer.SetFileName("speech.mp3");
        players.SlowPlayer.SetSpeed(0.8f);
        players.SlowPlayer.Play();
    });
    return BenchmarkExitCode();
}
