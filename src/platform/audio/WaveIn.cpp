#include "platform/audio/WaveIn.h"

#include "platform/audio/DeviceStream.h"

#include <algorithm>
#include <condition_variable>
#include <deque>

namespace {

constexpr size_t BacklogSeconds = 30;

}

struct TWaveIn::TState
{
    void Capture(std::span<const int16_t> samples)
    {
        const std::lock_guard lock(QueueMutex);
        if (!Recording)
            return;
        for (const int16_t sample : samples) {
            if (Format.BitsPerSample == 8) {
                Bytes.push_back(uint8_t((sample >> 8) + 128));
            } else {
                Bytes.push_back(uint8_t(sample));
                Bytes.push_back(uint8_t(sample >> 8));
            }
        }
        RecordedBytes += samples.size() * (Format.BitsPerSample / 8);
        if (const size_t limit = BacklogSeconds * Format.AvgBytesPerSec(); Bytes.size() > limit)
            Bytes.erase(Bytes.begin(), Bytes.end() - ptrdiff_t(limit));
        Changed.notify_all();
    }

    void StopRecording()
    {
        const std::lock_guard lock(QueueMutex);
        Recording = false;
        Bytes.clear();
        RecordedBytes = 0;
        Changed.notify_all();
    }

    // The sound system's thread takes this one, so cubeb is never called under it.
    std::mutex QueueMutex;
    std::condition_variable Changed;
    TWaveFormat Format;
    std::deque<uint8_t> Bytes;
    uint64_t RecordedBytes = 0;
    bool Recording = false;

    std::mutex StreamMutex;
    TDeviceStream Stream;
};

TWaveIn::TWaveIn() : state_(std::make_unique<TState>()) {}

TWaveIn::~TWaveIn() = default;

WaveResult TWaveIn::Query(const TWaveFormat& format, int device)
{
    return TWaveIn().Open(format, device);
}

WaveResult TWaveIn::Open(const TWaveFormat& format, int device)
{
    Close();
    const std::lock_guard lock(state_->StreamMutex);
    state_->Format = format;
    return state_->Stream.OpenInput(
        format, device, [state = state_.get()](std::span<const int16_t> samples) { state->Capture(samples); });
}

void TWaveIn::Close()
{
    const std::lock_guard lock(state_->StreamMutex);
    state_->StopRecording();
    state_->Stream.Close();
}

bool TWaveIn::IsOpen() const
{
    const std::lock_guard lock(state_->StreamMutex);
    return state_->Stream.IsOpen();
}

bool TWaveIn::IsLost() const
{
    return state_->Stream.IsLost();
}

WaveResult TWaveIn::Start()
{
    const std::lock_guard lock(state_->StreamMutex);
    if (!state_->Stream.IsOpen())
        return WaveResult::NotOpen;
    {
        const std::lock_guard queueLock(state_->QueueMutex);
        state_->Recording = true;
    }
    state_->Stream.SetRunning(true);
    return IsLost() ? WaveResult::Error : WaveResult::Ok;
}

void TWaveIn::Reset()
{
    state_->StopRecording();
}

bool TWaveIn::Read(std::span<uint8_t> block, std::chrono::milliseconds timeout)
{
    auto& bytes = state_->Bytes;
    std::unique_lock lock(state_->QueueMutex);
    state_->Changed.wait_for(lock, timeout, [&] { return !state_->Recording || bytes.size() >= block.size(); });
    if (bytes.size() < block.size())
        return false;
    std::copy_n(bytes.begin(), block.size(), block.begin());
    bytes.erase(bytes.begin(), bytes.begin() + std::ssize(block));
    return true;
}

uint64_t TWaveIn::Position() const
{
    const std::lock_guard lock(state_->QueueMutex);
    return state_->RecordedBytes;
}
