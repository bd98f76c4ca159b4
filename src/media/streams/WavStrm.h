// Course audio as PCM: a WAV or MP3 item, from a start to an end position, in the format that the reader asks for.
// TWAVStream holds the span in memory as a WAV file; TBufferedWAVStream reads it piecewise. Positions are in ms.
#pragma once

#include "coursedata/container/BagStream.h"
#include "platform/audio/Wave.h"
#include "platform/core/Streams.h"

#include <memory>
#include <span>

class TSoundSource;

class TBasicWAVStream
{
public:
    TBasicWAVStream();
    virtual ~TBasicWAVStream();

    // Opens a course item, ".wav" unless it says otherwise, and takes the output format from it.
    // The open item's name only rewinds; an empty one closes.
    void SetFileName(const QString& name);
    // Read as WAV when it starts with "RIFF", else as MP3.
    void SetExternalStream(std::unique_ptr<TStream> stream);
    void Close();

    const QString& FileName() const { return fileName_; }
    bool IsMP3() const { return isMP3_; }

    const TWaveFormat& WaveFormat() const { return format_; }
    int SamplesPerSec() const { return format_.SamplesPerSec; }
    int Channels() const { return format_.Channels; }
    void SetChannels(int channels);
    int BitsPerSample() const { return format_.BitsPerSample; }
    void SetBitsPerSample(int bits);

    int Length() const { return length_; }
    int StartPos() const { return startPos_; }
    // Moves the position there too.
    void SetStartPos(int ms);
    int EndPos() const { return endPos_; }
    void SetEndPos(int ms);
    virtual int Position() const;
    virtual void SetPosition(int ms);
    // Whether decoding, which runs ahead of reading, has reached the end of the sound.
    bool IsEof() const { return eof_; }

    // Returns the bytes read.
    virtual int Read(void* buffer, int count) = 0;

    double BytesToMs(int64_t bytes) const;
    int64_t MsToBytes(double ms) const;

    // How the next item is opened.
    TStreamModes StreamModes;

protected:
    // Sample frames are exact where milliseconds are not, so all positions inside are counted in them.
    int64_t MsToFrames(double ms) const;
    double FramesToMs(int64_t frames) const;
    // An end position at the length is the end of the sound, which may lie a fraction of a millisecond behind it.
    int64_t EndFrame() const;
    std::string DecodeData(int64_t firstFrame, int64_t frames);

    TWaveFormat format_{0, 0, 0};
    int length_ = 0;
    int endPos_ = 0;
    int64_t frame_ = 0;
    bool dataCurrent_ = false;

private:
    void OpenStream(std::unique_ptr<TStream> stream, const QString& name, bool isMP3);
    void Change(int& setting, int value);

    std::unique_ptr<TStream> stream_;
    std::unique_ptr<TSoundSource> source_;
    QString fileName_;
    bool isMP3_ = false;
    bool eof_ = false;
    int startPos_ = 0;
};

class TWAVStream : public TBasicWAVStream
{
public:
    // These decode the span first, unless that has been done since the last change.
    TMemoryStream& GetMemoryStream();
    const char* GetMemory() { return GetMemoryStream().Bytes().data(); }
    char* GetSampleData();
    int GetDataSize();
    // The same samples, of a 16-bit stream.
    std::span<int16_t> GetSamples();
    int Read(void* buffer, int count) override;

    // Starts a recording in the format set before. Length and EndPos then follow what is written.
    void CreateEmptyWAV(int samplesPerSec);
    void WriteData(const void* buffer, int count);

    int Position() const override;
    void SetPosition(int ms) override;

private:
    bool IsRecording() const { return FileName().isEmpty() && SamplesPerSec() != 0; }
    void BuildMemoryImage();
    void StartImage(std::string_view samples);
    void UpdateHeader();
    void SeekData(int64_t offset);

    TMemoryStream image_;
};

class TBufferedWAVStream : public TBasicWAVStream
{
public:
    static constexpr int DefaultBufferSize = 16384;

    explicit TBufferedWAVStream(int bufferSize = DefaultBufferSize) : bufferSize_(bufferSize) {}

    int BufferSize() const { return bufferSize_; }
    // Whole sample frames, and at most half the buffer size at a time.
    int Read(void* buffer, int count) override;
    // Stays within the span. A small step back is served from the buffer.
    void SetPosition(int ms) override;

private:
    void FillBuffer();

    int bufferSize_;
    std::string buffer_;
    int64_t bufferStart_ = 0; // a sample frame
};
