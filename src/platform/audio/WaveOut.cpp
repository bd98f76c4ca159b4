#include "platform/audio/WaveOut.h"

#include "platform/audio/DeviceStream.h"
#include "platform/audio/PlaybackQueue.h"

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds WatchInterval(5);

void ReportDone(const std::function<void()>& onBufferDone, int buffers)
{
    for (int i = 0; onBufferDone && i < buffers; ++i)
        onBufferDone();
}

// Streams closed while the sound that counted as played may still be on its way to the speaker. Each plays
// silence until that sound has been heard, and only then goes; the destructor waits for them.
class TRingingStreams
{
public:
    ~TRingingStreams()
    {
        reaper_.request_stop();
        wake_.notify_all();
    }

    void Add(std::unique_ptr<TDeviceStream> stream, Clock::time_point until)
    {
        stream->Mute();
        const std::lock_guard lock(mutex_);
        streams_.push_back({std::move(stream), until});
        if (!reaper_.joinable())
            reaper_ = std::jthread([this](const std::stop_token& stop) { Reap(stop); });
        wake_.notify_all();
    }

private:
    struct TRinging
    {
        std::unique_ptr<TDeviceStream> Stream;
        Clock::time_point Until;
    };

    void Reap(const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        while (wake_.wait(lock, stop, [this] { return !streams_.empty(); }) || !streams_.empty()) {
            const auto first = std::ranges::min_element(streams_, {}, &TRinging::Until);
            if (const Clock::time_point until = first->Until; Clock::now() < until) {
                // A stop does not cut this short: the stream stays until its sound has been heard. The wait reads
                // its time again as it wakes, when an added stream may have moved the list: hence the copy.
                wake_.wait_until(lock, until);
                continue;
            }
            std::unique_ptr<TDeviceStream> done = std::move(first->Stream);
            streams_.erase(first);
            lock.unlock();
            done.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<TRinging> streams_;
    std::jthread reaper_; // last, so that it has finished before the streams go
};

// The program's: an output that has been closed or destroyed holds up neither its owner nor its next sound.
TRingingStreams& RingingStreams()
{
    static TRingingStreams streams;
    return streams;
}

} // namespace

struct TWaveOut::TState
{
    WaveResult Connect()
    {
        Stream->Close();
        Queue.Restart(Format);
        return Stream->OpenOutput(Format, Device, [this](std::span<int16_t> samples) { Queue.Fill(samples); });
    }

    void UpdatePosition()
    {
        if (!Stream->IsOpen() || Stream->IsLost())
            Queue.SkipEverything();
        else if (const auto frames = Stream->PlayedFrames())
            Queue.DeviceReached(*frames);
    }

    // What counts as played may not have reached the speaker yet: the position is the server's guess, and the
    // server takes a new stream's first samples only when it next mixes. Such a sound is let out, but nothing
    // that was still to play.
    void Disconnect()
    {
        const bool played = Queue.PendingBuffers() == 0 && Queue.PlayedBytes() > 0;
        if (played && Stream->IsRunning() && !Stream->IsLost()) {
            RingingStreams().Add(std::move(Stream), Clock::now() + TDeviceStream::OutputLatency);
            Stream = std::make_unique<TDeviceStream>();
        }
        Stream->Close();
    }

    // cubeb tells when it takes data but not when that is heard, so a thread follows the position.
    void Watch(const std::stop_token& stop, const std::function<void()>& onBufferDone)
    {
        std::unique_lock lock(Mutex);
        while (Wake.wait(lock, stop, [this] { return !Paused && Queue.PendingBuffers() > 0; })) {
            // Waiting first lets a burst of writes arrive before the device asks for its first fill.
            Wake.wait_for(lock, stop, WatchInterval, [] { return false; });
            if (stop.stop_requested())
                return;
            if (Paused)
                continue;
            Stream->SetRunning(true);
            UpdatePosition();
            const int done = Queue.TakePlayedBuffers();
            lock.unlock();
            ReportDone(onBufferDone, done);
            lock.lock();
        }
    }

    // Guards all but the queue. The sound system's thread never takes it, so cubeb may be called under it.
    std::mutex Mutex;
    std::condition_variable_any Wake;
    TWaveFormat Format;
    int Device = DefaultWaveDevice;
    std::function<void()> OnBufferDone;
    bool IsOpen = false;
    bool Paused = false;
    TPlaybackQueue Queue;
    std::unique_ptr<TDeviceStream> Stream = std::make_unique<TDeviceStream>();
    std::jthread Watcher;
};

TWaveOut::TWaveOut() : state_(std::make_unique<TState>()) {}

TWaveOut::~TWaveOut()
{
    Close();
}

WaveResult TWaveOut::Query(const TWaveFormat& format, int device)
{
    return TDeviceStream().OpenOutput(format, device, [](std::span<int16_t>) {});
}

WaveResult TWaveOut::Open(const TWaveFormat& format, std::function<void()> onBufferDone, int device)
{
    Close();
    const std::lock_guard lock(state_->Mutex);
    state_->Format = format;
    state_->Device = device;
    if (const WaveResult result = state_->Connect(); result != WaveResult::Ok)
        return result;
    state_->IsOpen = true;
    state_->Paused = false;
    state_->OnBufferDone = onBufferDone;
    state_->Watcher = std::jthread([state = state_.get(), onBufferDone = std::move(onBufferDone)](
                                       const std::stop_token& stop) { state->Watch(stop, onBufferDone); });
    return WaveResult::Ok;
}

void TWaveOut::Close()
{
    std::jthread watcher; // Declared first, so that it is joined after the lock is gone.
    const std::lock_guard lock(state_->Mutex);
    watcher = std::move(state_->Watcher);
    watcher.request_stop();
    state_->IsOpen = false;
    state_->OnBufferDone = nullptr;
    state_->Disconnect();
    state_->Queue.Restart({});
}

bool TWaveOut::IsOpen() const
{
    const std::lock_guard lock(state_->Mutex);
    return state_->IsOpen;
}

WaveResult TWaveOut::Write(std::span<const uint8_t> buffer)
{
    const std::lock_guard lock(state_->Mutex);
    if (!state_->IsOpen)
        return WaveResult::NotOpen;
    state_->Queue.Append(buffer);
    state_->Wake.notify_all();
    return WaveResult::Ok;
}

void TWaveOut::Pause()
{
    const std::lock_guard lock(state_->Mutex);
    if (state_->IsOpen)
        state_->UpdatePosition();
    state_->Paused = true;
    state_->Stream->SetRunning(false);
}

void TWaveOut::Restart()
{
    const std::lock_guard lock(state_->Mutex);
    state_->Paused = false;
    if (state_->Queue.PendingBuffers() > 0)
        state_->Stream->SetRunning(true);
    state_->Wake.notify_all();
}

void TWaveOut::Reset()
{
    std::unique_lock lock(state_->Mutex);
    if (!state_->IsOpen)
        return;
    const int dropped = state_->Queue.PendingBuffers();
    const auto onBufferDone = state_->OnBufferDone;
    // cubeb cannot flush, so only a new stream gets rid of what the server already holds.
    // If there is none to be had, the output goes on as one whose device is lost.
    state_->Connect();
    lock.unlock();
    ReportDone(onBufferDone, dropped);
}

uint64_t TWaveOut::Position() const
{
    const std::lock_guard lock(state_->Mutex);
    if (state_->IsOpen)
        state_->UpdatePosition();
    return state_->Queue.PlayedBytes();
}

int TWaveOut::PendingBuffers() const
{
    return state_->Queue.PendingBuffers();
}
