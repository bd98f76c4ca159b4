// One cubeb stream of 16-bit samples with its own connection to the sound server, so that a server
// that was restarted is found again. Internal to wave output and wave input.
#pragma once

#include "platform/audio/Wave.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// How often something in this process asked for a JACK client, which is always refused.
int RefusedJackClients();

class TDeviceStream
{
public:
    // What an output asks the server to hold at most, and so how long what it took may take to be heard. cubeb's
    // own latency is not asked: it counts from the server's position, which runs ahead, and where that makes it
    // negative, cubeb aborts.
    static constexpr std::chrono::milliseconds OutputLatency{80};

    using TFill = std::function<void(std::span<int16_t>)>;
    using TCapture = std::function<void(std::span<const int16_t>)>;

    TDeviceStream();
    ~TDeviceStream();

    // The stream opens stopped. The callbacks run on the sound system's thread.
    WaveResult OpenOutput(const TWaveFormat& format, int device, TFill fill);
    WaveResult OpenInput(const TWaveFormat& format, int device, TCapture capture);
    // No callback reaches this object once it has returned. A server that stops answering holds it up for
    // `ServerPatience` at most; the stream then goes on closing alone, on a thread of its own.
    void Close();

    bool IsOpen() const { return open_; }
    bool IsLost() const { return lost_; }
    bool IsRunning() const { return running_; }
    // A start or stop that the server has not answered after `ServerPatience` gives the stream up, as lost.
    void SetRunning(bool running);
    std::optional<uint64_t> PlayedFrames() const;
    // From now on an output plays silence: once this has returned, its fill is not called again.
    void Mute();

private:
    struct TConnection;

    WaveResult Open(const TWaveFormat& format, int device, bool input);
    void Exchange(const void* in, void* out, size_t frames);

    std::unique_ptr<TConnection> connection_;
    TFill fill_;
    TCapture capture_;
    size_t channels_ = 1;
    bool open_ = false;
    bool running_ = false;
    int samplesPerSec_ = 0;
    // The frames played when the stream was last stopped, and when the device first took samples since it was
    // started, as a steady clock count; zero before that.
    uint64_t framesBeforeStart_ = 0;
    std::atomic<int64_t> firstFill_ = 0;
    std::atomic<bool> lost_ = false;
};
