// The decoded sound of a file, readable from any sample frame on. There is one kind for each encoding.
#pragma once

#include "media/streams/WavFile.h"

#include <QString>

#include <memory>

class TSoundSource
{
public:
    virtual ~TSoundSource() = default;

    const TWaveFormat& NativeFormat() const { return format_; }
    int Length() const { return length_; }
    int64_t Frames() const { return frames_; }

    // Up to `count` sample frames in the target's channels and width; fewer only at the end of the sound, after
    // Frames(), even where its last block holds more.
    std::string Read(int64_t firstFrame, int64_t count, const TWaveFormat& target);

protected:
    TSoundSource(const TWaveFormat& format, int64_t frames, int length)
        : format_(format), frames_(frames), length_(length)
    {}

    // Sound is decoded in blocks of equal length, of which only the last may be short. Beyond it they are empty.
    virtual int FramesPerBlock() const = 0;
    virtual std::string DecodeBlock(int64_t index) = 0;

private:
    TWaveFormat format_;
    int64_t frames_;
    int length_; // ms
    std::string block_;
    int64_t blockIndex_ = -1;
};

// The stream must outlive the source. `fileName` is for the messages.
std::unique_ptr<TSoundSource> OpenWAVSource(TStream& stream, const TWAVFileInfo& info, const QString& fileName);
std::unique_ptr<TSoundSource> OpenMP3Source(TStream& stream, const QString& fileName);
