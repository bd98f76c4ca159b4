#include "media/video/AviPlayback.h"

#include <QtDebug>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr std::size_t QueueIsFullAbove = 30;
constexpr std::size_t QueueHasRoomBelow = 15;

} // namespace

bool TFrameQueueLimit::IsFull(std::size_t frames, std::size_t bytes)
{
    return frames > QueueIsFullAbove || (frames >= FramesToStart && bytes > MostBytes);
}

bool TFrameQueueLimit::HasRoom(std::size_t frames, std::size_t bytes)
{
    return frames < QueueHasRoomBelow && (frames < FramesToStart || bytes <= MostBytes / 2);
}

TAviPlayback::TAviPlayback(std::unique_ptr<TStream> stream)
    : stream_(std::move(stream)), file_(*stream_), audio_(TAviAudioDecoder::Create(file_)), video_(file_)
{}

void TAviPlayback::Start(std::function<void(const QImage&)> showFrame, std::function<void()> onEnd)
{
    sink_.Open(audio_->Channels(), audio_->SampleRate());
    decodeThread_ = std::jthread([this](const std::stop_token& stop) { Decode(stop); });
    showThread_ =
        std::jthread([this, showFrame = std::move(showFrame), onEnd = std::move(onEnd)](const std::stop_token& stop) {
            try {
                ShowFrames(showFrame, stop);
            } catch (const std::exception& error) {
                qWarning() << error.what();
            }
            onEnd();
        });
}

void TAviPlayback::Decode(const std::stop_token& stop)
{
    try {
        DecodeChunks(stop);
    } catch (const std::exception& error) {
        qWarning() << error.what();
    }
    const std::scoped_lock lock(mutex_);
    decodedAll_ = true;
    changed_.notify_all();
}

void TAviPlayback::DecodeChunks(const std::stop_token& stop)
{
    while (const auto chunk = file_.NextChunk()) {
        if (stop.stop_requested())
            return;
        if (chunk->Kind == AviChunkKind::Sound)
            WriteSound(audio_->Decode(chunk->Bytes));
        else
            QueueFrame(video_.Decode(*chunk), stop);
    }
    WriteSound(audio_->Flush());
}

void TAviPlayback::WriteSound(const std::vector<std::int16_t>& samples)
{
    if (!samples.empty())
        sink_.Write({reinterpret_cast<const std::uint8_t*>(samples.data()), std::span(samples).size_bytes()});
}

void TAviPlayback::QueueFrame(const QImage& frame, const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    frames_.push_back(frame);
    queuedBytes_ += std::size_t(frame.sizeInBytes());
    changed_.notify_all();
    if (TFrameQueueLimit::IsFull(frames_.size(), queuedBytes_))
        changed_.wait(lock, stop, [this] { return TFrameQueueLimit::HasRoom(frames_.size(), queuedBytes_); });
}

// The sound is the clock while there is any, since a device may start late or stall.
void TAviPlayback::ShowFrames(const std::function<void(const QImage&)>& showFrame, const std::stop_token& stop)
{
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait(lock, stop,
                           [this] { return frames_.size() >= TFrameQueueLimit::FramesToStart || decodedAll_; }))
            return;
    }
    sink_.Start();
    const auto period = std::clamp<std::chrono::microseconds>(file_.MicrosecondsPerFrame() * 1us, 1ms, 10s);
    auto start = std::chrono::steady_clock::now();
    auto shown = 0us;
    for (QImage frame = TakeFrame(stop); !frame.isNull(); frame = TakeFrame(stop)) {
        showFrame(frame);
        shown += period;
        if (sink_.HasPendingSound())
            start = std::chrono::steady_clock::now() - TimeHeard();
        SleepUntil(start + shown, stop);
    }
    while (sink_.HasPendingSound() && !stop.stop_requested())
        SleepUntil(std::chrono::steady_clock::now() + 10ms, stop);
}

std::chrono::microseconds TAviPlayback::TimeHeard() const
{
    return 1'000'000us * sink_.BytesHeard() / TWaveFormat{audio_->Channels(), audio_->SampleRate()}.AvgBytesPerSec();
}

// Null at the end.
QImage TAviPlayback::TakeFrame(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return !frames_.empty() || decodedAll_; });
    if (stop.stop_requested() || frames_.empty())
        return {};
    QImage frame = std::move(frames_.front());
    frames_.pop_front();
    queuedBytes_ -= std::size_t(frame.sizeInBytes());
    changed_.notify_all();
    return frame;
}

void TAviPlayback::SleepUntil(std::chrono::steady_clock::time_point time, const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, stop, time, [] { return false; });
}
