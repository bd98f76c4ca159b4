#include "plan/export/Mp3Writer.h"

#include "base/program/CourseSettings.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/MediaNames.h"
#include "media/mpeg/MP3.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"

#include <cmath>

std::string CutMp3(const std::string& item, int startMs, int endMs)
{
    TMemoryStream stream(item);
    const TMP3HeaderInfo info = ReadMP3Info(stream);
    const std::int64_t frameSize = info.DecodeInfo.MinFrameSize;
    const auto frameAt = [&](int ms) {
        return std::int64_t(std::lround(MP3FramesForDuration(info.VersionIndex, info.RateIndex, 0, ms)));
    };
    const std::int64_t size = std::ssize(item);
    const std::int64_t begin = std::min(size, info.ID3Size + frameAt(startMs) * frameSize);
    const std::int64_t end = endMs > startMs ? std::min(size, info.ID3Size + frameAt(endMs) * frameSize) : size;
    return item.substr(std::size_t(begin), std::size_t(std::max<std::int64_t>(0, end - begin)));
}

TMp3Writer::TMp3Writer(const QString& title)
{
    TMemoryStream stream;
    WriteID3Tag(stream, title, ExportArtist, Settings().AlbumTitle);
    bytes_ = stream.Bytes();
}

bool TMp3Writer::AddPart(const TMediaID& part)
{
    const QString name = ResolveAudioFileName(GetBaggageDir() + AnsiToWide(part.Name), ".wav");
    std::string item;
    try {
        item = Baggage().ReadItem(name);
    } catch (const Exception& error) {
        problems_ << Format("%s: %s", name, error.Message());
        return false;
    }
    if (item.starts_with("RIFF")) {
        problems_ << Format("%s: wave audio cannot go into an MP3 file, and is left out.", name);
        return false;
    }
    if (part.Start == 0 && part.End == 0) {
        bytes_ += item;
    } else {
        try {
            bytes_ += CutMp3(item, part.Start, part.End);
        } catch (const Exception& error) {
            problems_ << Format("%s: %s The part is left out.", name, error.Message());
            return false;
        }
    }
    ++parts_;
    return true;
}

void TMp3Writer::AddSilence(int ms)
{
    TMemoryStream stream;
    WriteMP3Silence(stream, ms);
    bytes_ += stream.Bytes();
}
