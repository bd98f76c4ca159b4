#include "media/streams/WavStrm.h"

#include "base/WideUtils.h"
#include "coursedata/container/Bag.h"
#include "media/streams/PcmConversion.h"
#include "media/streams/SoundSource.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <algorithm>

TBasicWAVStream::TBasicWAVStream() = default;

TBasicWAVStream::~TBasicWAVStream() = default;

void TBasicWAVStream::SetFileName(const QString& name)
{
    const QString fullName = WideAddDefaultExt(name, ".wav");
    if (SameText(fullName, fileName_)) {
        SetStartPos(0);
        SetEndPos(length_);
        return;
    }
    Close();
    if (!fullName.isEmpty())
        OpenStream(Baggage().CreateStream(fullName, StreamModes), fullName, WideHasFileExt(fullName, ".MP3"));
}

void TBasicWAVStream::SetExternalStream(std::unique_ptr<TStream> stream)
{
    Close();
    if (!stream)
        return;
    stream->SetPosition(0);
    const bool isWAV = stream->Size() >= 4 && stream->ReadBytes(4) == "RIFF";
    OpenStream(std::move(stream), "ExternalStream", !isWAV);
}

void TBasicWAVStream::OpenStream(std::unique_ptr<TStream> stream, const QString& name, bool isMP3)
{
    isMP3_ = isMP3;
    if (isMP3)
        source_ = OpenMP3Source(*stream, name);
    else if (const auto info = ReadWAVHeader(*stream))
        source_ = OpenWAVSource(*stream, *info, name);
    else
        throw Exception(Format("Failed to open audio file (%s)!", name));
    stream_ = std::move(stream);
    fileName_ = name;
    format_ = source_->NativeFormat();
    endPos_ = length_ = source_->Length();
}

void TBasicWAVStream::Close()
{
    source_.reset();
    stream_.reset();
    fileName_.clear();
    dataCurrent_ = eof_ = false;
    format_.SamplesPerSec = length_ = startPos_ = 0;
    frame_ = 0;
}

void TBasicWAVStream::Change(int& setting, int value)
{
    if (std::exchange(setting, value) != value)
        dataCurrent_ = false;
}

void TBasicWAVStream::SetChannels(int channels)
{
    if (channels != 1 && channels != 2)
        throw Exception("TBasicWAVStream.SetChannels: Only 1 or 2 channels supported!");
    Change(format_.Channels, channels);
}

void TBasicWAVStream::SetBitsPerSample(int bits)
{
    if (bits != 8 && bits != 16)
        throw Exception("TBasicWAVStream.SetBitsPerSample: Only 8 or 16 bits supported!");
    Change(format_.BitsPerSample, bits);
}

void TBasicWAVStream::SetStartPos(int ms)
{
    startPos_ = std::clamp(ms, 0, length_);
    TBasicWAVStream::SetPosition(startPos_);
}

void TBasicWAVStream::SetEndPos(int ms)
{
    Change(endPos_, std::clamp(ms, 0, length_));
}

int TBasicWAVStream::Position() const
{
    return Round(FramesToMs(frame_));
}

void TBasicWAVStream::SetPosition(int ms)
{
    const int position = std::clamp(ms, 0, length_);
    frame_ = MsToFrames(position);
    dataCurrent_ = false;
    eof_ = position >= length_;
}

int64_t TBasicWAVStream::MsToFrames(double ms) const
{
    return int64_t(SamplesPerSec() * ms / 1000);
}

int64_t TBasicWAVStream::EndFrame() const
{
    if (endPos_ < length_ || !source_)
        return MsToFrames(endPos_);
    return source_->Frames();
}

double TBasicWAVStream::FramesToMs(int64_t frames) const
{
    return SamplesPerSec() > 0 ? double(frames) * 1000 / SamplesPerSec() : 0;
}

double TBasicWAVStream::BytesToMs(int64_t bytes) const
{
    return format_.BlockAlign() > 0 ? FramesToMs(bytes / format_.BlockAlign()) : 0;
}

int64_t TBasicWAVStream::MsToBytes(double ms) const
{
    return MsToFrames(ms) * format_.BlockAlign();
}

std::string TBasicWAVStream::DecodeData(int64_t firstFrame, int64_t frames)
{
    if (!source_)
        return {};
    std::string bytes = source_->Read(firstFrame, frames, format_);
    eof_ = std::ssize(bytes) / format_.BlockAlign() < frames || firstFrame + frames >= MsToFrames(length_);
    return bytes;
}

TMemoryStream& TWAVStream::GetMemoryStream()
{
    // A recording has no source from which it could be built again.
    if (!dataCurrent_ && !IsRecording())
        BuildMemoryImage();
    return image_;
}

char* TWAVStream::GetSampleData()
{
    return GetMemoryStream().Bytes().data() + WAVHeaderSize;
}

int TWAVStream::GetDataSize()
{
    return int(GetMemoryStream().Size() - WAVHeaderSize);
}

std::span<int16_t> TWAVStream::GetSamples()
{
    return {reinterpret_cast<int16_t*>(GetSampleData()), GetDataSize() / sizeof(int16_t)};
}

int TWAVStream::Read(void* buffer, int count)
{
    return int(GetMemoryStream().Read(buffer, count));
}

void TWAVStream::CreateEmptyWAV(int samplesPerSec)
{
    Close();
    if (Channels() == 0 || BitsPerSample() == 0)
        throw Exception("CreateEmptyWAV: Set Channels/BitsPerSample before!");
    format_.SamplesPerSec = samplesPerSec;
    StartImage({});
}

void TWAVStream::WriteData(const void* buffer, int count)
{
    GetMemoryStream().WriteBuffer(buffer, count);
    UpdateHeader();
}

int TWAVStream::Position() const
{
    if (!dataCurrent_ || IsRecording())
        return TBasicWAVStream::Position();
    return std::min(length_, Round(FramesToMs(frame_) + BytesToMs(std::ssize(image_.Bytes()) - WAVHeaderSize)));
}

void TWAVStream::SetPosition(int ms)
{
    TBasicWAVStream::SetPosition(ms);
    if (IsRecording())
        SeekData(frame_ * format_.BlockAlign());
}

void TWAVStream::BuildMemoryImage()
{
    const int64_t frames = EndPos() < Length() ? MsToFrames(std::max(0, EndPos() - StartPos())) : EndFrame() - frame_;
    StartImage(DecodeData(frame_, frames));
}

void TWAVStream::StartImage(std::string_view samples)
{
    image_.Clear();
    image_.Bytes().assign(WAVHeaderSize, '\0').append(samples);
    UpdateHeader();
    SeekData(0);
    dataCurrent_ = true;
}

void TWAVStream::UpdateHeader()
{
    const auto dataSize = int(image_.Size() - WAVHeaderSize);
    image_.Bytes().replace(0, WAVHeaderSize, MakeWAVHeader(format_, dataSize));
    if (FileName().isEmpty())
        endPos_ = length_ = Round(BytesToMs(dataSize));
}

void TWAVStream::SeekData(int64_t offset)
{
    image_.SetPosition(std::min(WAVHeaderSize + offset, image_.Size()));
}

int TBufferedWAVStream::Read(void* buffer, int count)
{
    if (FileName().isEmpty())
        throw Exception("TBufferedWAVStream: No file name specified!");
    if (count > bufferSize_ / 2)
        throw Exception(
            Format("TBufferedWAVStream.Read: Count > %d (%s)!", bufferSize_ / 2, ExtractFileName(FileName())));
    const int64_t remaining = EndFrame() - frame_;
    if (remaining <= 0 || count <= 0)
        return 0;

    FillBuffer();
    const int frameSize = format_.BlockAlign();
    const int64_t bytes = std::min<int64_t>(count / frameSize, remaining) * frameSize;
    const size_t copied = buffer_.copy(static_cast<char*>(buffer), bytes, (frame_ - bufferStart_) * frameSize);
    frame_ += int64_t(copied) / frameSize;
    return int(copied);
}

// Leaves at least half a buffer ahead of the position, if the sound has that much.
void TBufferedWAVStream::FillBuffer()
{
    CheckConvertible(format_);
    const int frameSize = format_.BlockAlign();
    const int64_t capacity = bufferSize_ / frameSize;
    if (!dataCurrent_ || frame_ < bufferStart_ || frame_ > bufferStart_ + std::ssize(buffer_) / frameSize) {
        buffer_.clear();
        bufferStart_ = frame_;
    }
    const int64_t bufferEnd = bufferStart_ + std::ssize(buffer_) / frameSize;
    if (bufferEnd - frame_ >= capacity / 2)
        return;

    const int64_t keptFrom = std::max(bufferStart_, frame_ - capacity / 16);
    buffer_.erase(0, (keptFrom - bufferStart_) * frameSize);
    bufferStart_ = keptFrom;
    buffer_ += DecodeData(bufferEnd, bufferStart_ + capacity - bufferEnd);
    dataCurrent_ = true;
}

void TBufferedWAVStream::SetPosition(int ms)
{
    frame_ = MsToFrames(std::max(StartPos(), std::min(ms, EndPos())));
}
