#include "TutorClips.h"

#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "support/common/Process.h"
#include "support/video/Clips.h"

#include <QImage>

namespace {

const QString Filters = "[0]split[portrait][backdrop];"
                        "[backdrop]drawbox=c=0xF9F3E7:t=fill:replace=1[wall];"
                        "[portrait]rotate=0.06*sin(4*t):c=none[swaying];"
                        "[wall][swaying]overlay,format=yuv420p,split[large][copy];"
                        "[copy]scale=80:80[small]";

double SecondsOf(const std::string& wav)
{
    constexpr int BytesPerSecondOffset = 28;
    TMemoryStream stream(wav);
    stream.SetPosition(BytesPerSecondOffset);
    return double(wav.size()) / stream.ReadValue<std::uint32_t>();
}

// One mask is enough, as the last one holds for all later frames.
std::string WithMaskOf(const std::string& portrait, std::string ogg)
{
    const QImage picture = QImage::fromData(QByteArrayView(portrait));
    std::string mask;
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            mask += char(qAlpha(picture.pixel(x, y)));
    return WithStream(std::move(ogg), AlphaPackets({picture.width(), picture.height()}, {mask}));
}

} // namespace

TTutorClips FilmTutor(const std::string& portrait, const std::string& speech)
{
    const TTempFolder folder;
    folder.Write("portrait.png", portrait);
    folder.Write("speech.wav", speech);
    const QString command = "ffmpeg -v error -nostdin -framerate 25 -loop 1 -t " + QString::number(SecondsOf(speech)) +
                            " -i portrait.png -i speech.wav -filter_complex " + Filters +
                            " -map [large] -map 1 -c:v libtheora -q:v 8 -c:a libvorbis clip.ogg"
                            " -map [small] -map 1 -c:v mjpeg -q:v 3 -c:a adpcm_ms clip.avi"
                            " -map 1 -ar 22050 -b:a 64k -id3v2_version 0 clip.mp3";
    RunTool(command.split(' '), folder.Path());
    const auto read = [&](const char* name) { return TFileStream(folder.Path(name)).ReadToEnd(); };
    return {read("clip.mp3"), WithMaskOf(portrait, read("clip.ogg")), read("clip.avi")};
}

TPartnerClip FilmPartner(const std::string& backdrop, const std::string& speaker, const std::string& speech)
{
    constexpr double ListeningSeconds = 2.4;
    constexpr int LoopStartAfterMs = 200;
    constexpr int LoopEndBeforeMs = 300;
    const TTempFolder folder;
    folder.Write("backdrop.jpg", backdrop);
    folder.Write("speaker.png", speaker);
    folder.Write("speech.wav", speech);
    const double speaking = SecondsOf(speech);
    const QString seconds = QString::number(speaking + ListeningSeconds);
    const QString talking = QString::number(speaking);
    // He turns about the middle of the picture, a little faster while he talks.
    const QString filters = "[1]rotate='if(lt(t," + talking +
                            "),0.045*sin(7*t),0.03*sin(2.2*t))':c=none[moving];"
                            "[0][moving]overlay=shortest=1,format=yuv420p[video];"
                            "[2]apad[sound]";
    const QString command =
        "ffmpeg -v error -nostdin -framerate 25 -loop 1 -t " + seconds + " -i backdrop.jpg -framerate 25 -loop 1 -t " +
        seconds + " -i speaker.png -i speech.wav -filter_complex " + filters + " -map [video] -map [sound] -t " +
        seconds + " -c:v libtheora -q:v 7 -c:a libvorbis -ar 22050 -ac 1 partner.ogg";
    RunTool(command.split(' '), folder.Path());
    const int speechEnd = int(speaking * 1000);
    const int end = int((speaking + ListeningSeconds) * 1000) - LoopEndBeforeMs;
    return {TFileStream(folder.Path("partner.ogg")).ReadToEnd(),
            Format("%d,%d,%d", speechEnd, speechEnd + LoopStartAfterMs, end).toStdString()};
}
