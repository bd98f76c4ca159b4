#include "platform/audio/DeviceStream.h"

#include "platform/audio/ServerProbe.h"

#include <cubeb/cubeb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds InputLatency(20);
constexpr int LowestRate = 1000;
constexpr int HighestRate = 192000;

bool IsSupported(const TWaveFormat& format)
{
    return (format.Channels == 1 || format.Channels == 2) &&
           (format.BitsPerSample == 8 || format.BitsPerSample == 16) && format.SamplesPerSec >= LowestRate &&
           format.SamplesPerSec <= HighestRate;
}

// The devices of one direction. Their identifiers are valid while the list lives.
class TDeviceList
{
public:
    TDeviceList(cubeb* context, bool input) : context_(context)
    {
        const auto type = input ? CUBEB_DEVICE_TYPE_INPUT : CUBEB_DEVICE_TYPE_OUTPUT;
        listed_ = cubeb_enumerate_devices(context, type, &devices_) == CUBEB_OK;
    }
    TDeviceList(const TDeviceList&) = delete;
    ~TDeviceList()
    {
        if (listed_)
            cubeb_device_collection_destroy(context_, &devices_);
    }

    cubeb_devid Find(int number) const
    {
        return listed_ && number >= 0 && size_t(number) < devices_.count ? devices_.device[number].devid : nullptr;
    }

private:
    cubeb* context_;
    cubeb_device_collection devices_{};
    bool listed_ = false;
};

// Left to itself, cubeb tries its backends in turn, and without a sound server the next is JACK. So the backend is
// named here: the server's where it has just answered, else ALSA, which does not fail to start. A server that takes
// the connection but does not answer would hold up ALSA as well, through its plug-in for that server: no device, then.
std::optional<const char*> ChooseBackend()
{
    switch (AskSoundServer()) {
    case ServerAnswer::Ready:
        return "pulse";
    case ServerAnswer::Refused:
        return "alsa";
    case ServerAnswer::Silent:
        break;
    }
    return std::nullopt;
}

std::atomic<int> RefusedJackClientCount = 0;

// What JACK answers where no server runs: the client failed, and so did the server.
constexpr int JackFailure = 0x01;
constexpr int JackServerFailed = 0x10;

} // namespace

// A named backend that fails to start still hands over to all the others, JACK's among them: a server that goes away
// between our question and cubeb's own connection is enough. JACK's client, which cubeb links, first opens a database
// that all programs of the user share, under a lock that a program killed while holding it leaves taken, and every
// later one then waits for ever. The program plays through no JACK server, so it answers for JACK's client itself,
// and in this process nothing can open one.
extern "C" __attribute__((visibility("default"))) void* jack_client_open(const char*, int, int* status, ...)
{
    ++RefusedJackClientCount;
    if (status)
        *status = JackFailure | JackServerFailed;
    return nullptr;
}

int RefusedJackClients()
{
    return RefusedJackClientCount;
}

// What cubeb holds: the connection, its stream, and the way back to the stream's owner, which a stream that was given
// up no longer has.
struct TDeviceStream::TConnection
{
    TConnection(TDeviceStream* owner, size_t channels) : Owner(owner), Channels(channels) {}
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    ~TConnection() { Shut(); }

    void Shut()
    {
        if (Stream) {
            if (Started)
                cubeb_stream_stop(Stream);
            cubeb_stream_destroy(Stream);
        }
        if (Context)
            cubeb_destroy(Context);
        Stream = nullptr;
        Context = nullptr;
    }

    void Disown()
    {
        const std::lock_guard lock(Mutex);
        Owner = nullptr;
    }

    // Runs `call` on a thread of its own and waits for it as long as a server may take to answer. A call that has not
    // returned by then takes the connection with it, disowned, and shuts it on that thread once it has returned.
    static std::optional<int> Call(std::unique_ptr<TConnection>& connection,
                                   const std::function<int(TConnection&)>& call);

    cubeb* Context = nullptr;
    cubeb_stream* Stream = nullptr;
    bool Started = false;
    std::mutex Mutex; // held while a callback reaches the owner
    TDeviceStream* Owner;
    size_t Channels;
};

std::optional<int> TDeviceStream::TConnection::Call(std::unique_ptr<TConnection>& connection,
                                                    const std::function<int(TConnection&)>& call)
{
    struct TPending
    {
        std::mutex Mutex;
        std::condition_variable Returned;
        std::optional<int> Result;
        std::unique_ptr<TConnection> Left;
    };
    const auto pending = std::make_shared<TPending>();
    TConnection& target = *connection;
    const auto work = [pending, &target, call] {
        const int result = call(target);
        std::unique_ptr<TConnection> left;
        {
            const std::lock_guard lock(pending->Mutex);
            pending->Result = result;
            left = std::move(pending->Left);
        }
        pending->Returned.notify_all();
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare, the call is made here, however long it takes.
        return call(target);
    }
    std::unique_lock lock(pending->Mutex);
    if (pending->Returned.wait_for(lock, ServerPatience, [&] { return pending->Result.has_value(); }))
        return pending->Result;
    connection->Disown();
    pending->Left = std::move(connection);
    return std::nullopt;
}

TDeviceStream::TDeviceStream() = default;

TDeviceStream::~TDeviceStream()
{
    Close();
}

WaveResult TDeviceStream::OpenOutput(const TWaveFormat& format, int device, TFill fill)
{
    Close();
    fill_ = std::move(fill);
    return Open(format, device, false);
}

WaveResult TDeviceStream::OpenInput(const TWaveFormat& format, int device, TCapture capture)
{
    Close();
    capture_ = std::move(capture);
    return Open(format, device, true);
}

WaveResult TDeviceStream::Open(const TWaveFormat& format, int device, bool input)
{
    if (!IsSupported(format))
        return WaveResult::BadFormat;
    const std::optional<const char*> backend = ChooseBackend();
    if (!backend)
        return WaveResult::NoDevice;
    auto connection = std::make_unique<TConnection>(this, size_t(format.Channels));
    if (cubeb_init(&connection->Context, "Player", *backend) != CUBEB_OK)
        return WaveResult::NoDevice;
    channels_ = format.Channels;
    samplesPerSec_ = format.SamplesPerSec;
    framesBeforeStart_ = 0;
    firstFill_ = 0;

    const auto exchange = [](cubeb_stream*, void* user, const void* in, void* out, long frames) {
        auto& connection = *static_cast<TConnection*>(user);
        const std::lock_guard lock(connection.Mutex);
        if (connection.Owner)
            connection.Owner->Exchange(in, out, size_t(frames));
        else if (out)
            std::ranges::fill(std::span(static_cast<int16_t*>(out), size_t(frames) * connection.Channels), 0);
        return frames;
    };
    const auto stateChanged = [](cubeb_stream*, void* user, cubeb_state state) {
        auto& connection = *static_cast<TConnection*>(user);
        const std::lock_guard lock(connection.Mutex);
        if (state == CUBEB_STATE_ERROR && connection.Owner)
            connection.Owner->lost_ = true;
    };
    const auto connect = [&](cubeb_devid id) {
        cubeb_stream_params params{CUBEB_SAMPLE_S16LE, uint32_t(format.SamplesPerSec), uint32_t(format.Channels),
                                   format.Channels == 1 ? CUBEB_LAYOUT_MONO : CUBEB_LAYOUT_STEREO,
                                   CUBEB_STREAM_PREF_NONE};
        const int latency = int(format.SamplesPerSec * (input ? InputLatency : OutputLatency).count() / 1000);
        return cubeb_stream_init(connection->Context, &connection->Stream, input ? "Microphone" : "Sound",
                                 input ? id : nullptr, input ? &params : nullptr, input ? nullptr : id,
                                 input ? nullptr : &params, latency, exchange, stateChanged, connection.get());
    };

    int result = CUBEB_ERROR;
    if (device == DefaultWaveDevice)
        result = connect(nullptr);
    else if (const TDeviceList devices(connection->Context, input); devices.Find(device))
        result = connect(devices.Find(device));
    if (result == CUBEB_OK) {
        connection_ = std::move(connection);
        open_ = true;
        return WaveResult::Ok;
    }
    connection->Stream = nullptr;
    return result == CUBEB_ERROR_INVALID_FORMAT ? WaveResult::BadFormat : WaveResult::NoDevice;
}

void TDeviceStream::Exchange(const void* in, void* out, size_t frames)
{
    const size_t samples = frames * channels_;
    if (out) {
        if (firstFill_ == 0)
            firstFill_ = Clock::now().time_since_epoch().count();
        const std::span<int16_t> buffer(static_cast<int16_t*>(out), samples);
        if (fill_)
            fill_(buffer);
        else
            std::ranges::fill(buffer, 0);
    } else if (in && capture_) {
        capture_({static_cast<const int16_t*>(in), samples});
    }
}

void TDeviceStream::Close()
{
    if (connection_) {
        // Whatever the server does from now on, no callback reaches this object.
        connection_->Disown();
        TConnection::Call(connection_, [](TConnection& closing) {
            closing.Shut();
            return CUBEB_OK;
        });
        connection_.reset();
    }
    open_ = false;
    running_ = false;
    lost_ = false;
}

void TDeviceStream::SetRunning(bool running)
{
    if (!connection_ || running == running_)
        return;
    if (running)
        firstFill_ = 0;
    else
        framesBeforeStart_ = PlayedFrames().value_or(framesBeforeStart_);
    running_ = running;
    connection_->Started = connection_->Started || running;
    const std::optional<int> result = TConnection::Call(connection_, [running](TConnection& connection) {
        return running ? cubeb_stream_start(connection.Stream) : cubeb_stream_stop(connection.Stream);
    });
    if (!result || *result != CUBEB_OK)
        lost_ = true;
}

std::optional<uint64_t> TDeviceStream::PlayedFrames() const
{
    // cubeb has no position before the first start, and a stopped stream's does not move.
    uint64_t frames = 0;
    if (!running_ || lost_ || !connection_ || cubeb_stream_get_position(connection_->Stream, &frames) != CUBEB_OK)
        return std::nullopt;
    // Right after a start the server's clock runs ahead of what it has rendered, and a stream closed on its
    // word loses a short sound whole. No device plays faster than time passes while it runs, counted from when it
    // first took samples after the start.
    const int64_t first = firstFill_;
    const auto elapsed =
        first == 0 ? Clock::duration::zero() : Clock::now() - Clock::time_point(Clock::duration(first));
    const auto elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    const uint64_t sinceStart = uint64_t(std::max<int64_t>(0, elapsedUs)) * samplesPerSec_ / 1'000'000;
    return std::min(frames, framesBeforeStart_ + sinceStart);
}

void TDeviceStream::Mute()
{
    std::unique_lock<std::mutex> lock;
    if (connection_)
        lock = std::unique_lock(connection_->Mutex);
    fill_ = nullptr;
}
