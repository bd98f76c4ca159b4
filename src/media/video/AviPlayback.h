// One run through an AVI item: a thread decodes ahead into a queue of frames and into the sound output, and another
// shows a frame each period. Destroying it silences both.
#pragma once

#include "media/players/AudioSink.h"
#include "media/video/avi/AviDecoders.h"
#include "platform/core/Streams.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// How far decoding runs ahead of the screen: thirty frames, or fewer when they are large, since a hostile file of
// big frames would otherwise hold half a gigabyte; but always enough to start showing.
struct TFrameQueueLimit
{
    static constexpr std::size_t FramesToStart = 4;
    static constexpr std::size_t MostBytes = 64 << 20;

    static bool IsFull(std::size_t frames, std::size_t bytes);
    static bool HasRoom(std::size_t frames, std::size_t bytes);
};

class TAviPlayback
{
public:
    // Reads the headers and opens the decoders, or throws.
    explicit TAviPlayback(std::unique_ptr<TStream> stream);

    QSize FrameSize() const { return video_.Size(); }

    // Both functions run on the thread that shows the frames. Damaged data is an early end.
    void Start(std::function<void(const QImage&)> showFrame, std::function<void()> onEnd);

private:
    void Decode(const std::stop_token& stop);
    void DecodeChunks(const std::stop_token& stop);
    void QueueFrame(const QImage& frame, const std::stop_token& stop);
    void WriteSound(const std::vector<std::int16_t>& samples);
    void ShowFrames(const std::function<void(const QImage&)>& showFrame, const std::stop_token& stop);
    std::chrono::microseconds TimeHeard() const;
    QImage TakeFrame(const std::stop_token& stop);
    void SleepUntil(std::chrono::steady_clock::time_point time, const std::stop_token& stop);

    std::unique_ptr<TStream> stream_;
    TAviFile file_;
    std::unique_ptr<TAviAudioDecoder> audio_;
    TAviVideoDecoder video_;
    TAudioSink sink_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<QImage> frames_;
    std::size_t queuedBytes_ = 0;
    bool decodedAll_ = false;

    std::jthread decodeThread_;
    std::jthread showThread_;
};
