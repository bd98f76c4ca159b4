#include "platform/audio/Mixer.h"

#include "platform/audio/ServerProbe.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr auto ClientName = "Player mixer";

constexpr auto PollInterval = std::chrono::milliseconds(100);

// What one question to the server brings back. The server's thread fills it, under a lock of its own that
// the thread sanitizer sees too.
struct TReply
{
    pa_threaded_mainloop* Loop = nullptr;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Done = false;
    bool Success = false;
    std::string DefaultSink;
    std::string DefaultSource;
    std::optional<TMixerLineState> Line;
};

template <class Info>
TMixerLineState ReadLine(const Info& info)
{
    TMixerLineState line;
    line.Name = info.name ? info.name : "";
    line.Description = info.description ? info.description : line.Name;
    line.Volumes.assign(info.volume.values, info.volume.values + info.volume.channels);
    line.Positions.assign(info.channel_map.map, info.channel_map.map + info.channel_map.channels);
    for (uint32_t i = 0; i < info.n_ports; ++i) {
        const auto* port = info.ports[i];
        line.Ports.push_back({port->name ? port->name : "", port->description ? port->description : ""});
    }
    if (info.active_port && info.active_port->name)
        line.ActivePort = info.active_port->name;
    return line;
}

template <class Info>
void LineArrived(pa_context*, const Info* info, int eol, void* data)
{
    auto& reply = *static_cast<TReply*>(data);
    const std::lock_guard lock(reply.Mutex);
    if (info && eol == 0)
        reply.Line = ReadLine(*info);
    if (eol != 0) {
        reply.Done = true;
        reply.Changed.notify_all();
    }
}

void ServerInfoArrived(pa_context*, const pa_server_info* info, void* data)
{
    auto& reply = *static_cast<TReply*>(data);
    const std::lock_guard lock(reply.Mutex);
    if (info) {
        reply.DefaultSink = info->default_sink_name ? info->default_sink_name : "";
        reply.DefaultSource = info->default_source_name ? info->default_source_name : "";
        reply.Success = true;
    }
    reply.Done = true;
    reply.Changed.notify_all();
}

void Finished(pa_context*, int success, void* data)
{
    auto& reply = *static_cast<TReply*>(data);
    const std::lock_guard lock(reply.Mutex);
    reply.Success = success != 0;
    reply.Done = true;
    reply.Changed.notify_all();
}

pa_cvolume SpreadOver(const TMixerLineState& device, const std::vector<std::uint32_t>& volumes)
{
    const auto limit = [](std::uint32_t value) { return std::min<std::uint32_t>(value, PA_VOLUME_MAX); };
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    const std::size_t channels = std::min<std::size_t>(device.Volumes.size(), PA_CHANNELS_MAX);
    if (volumes.size() == 2 && channels > 2 && device.Positions.size() == device.Volumes.size()) {
        pa_channel_map stereo;
        pa_channel_map_init_stereo(&stereo);
        pa_channel_map map;
        pa_channel_map_init(&map);
        map.channels = uint8_t(channels);
        for (std::size_t i = 0; i < channels; ++i)
            map.map[i] = pa_channel_position_t(device.Positions[i]);
        volume.channels = 2;
        volume.values[0] = limit(volumes[0]);
        volume.values[1] = limit(volumes[1]);
        if (pa_channel_map_valid(&map) && pa_cvolume_remap(&volume, &stereo, &map))
            return volume;
        pa_cvolume_init(&volume);
    }
    volume.channels = uint8_t(channels);
    for (std::size_t i = 0; i < channels; ++i)
        volume.values[i] = limit(volumes[std::min(i, volumes.size() - 1)]);
    return volume;
}

} // namespace

struct TAudioMixer::TState
{
    ~TState() { Disconnect(); }

    static void StateChanged(pa_context*, void* data)
    {
        pa_threaded_mainloop_signal(static_cast<TState*>(data)->Loop, 0);
    }

    static void PatienceEnded(pa_mainloop_api*, pa_time_event*, const timeval*, void* data)
    {
        auto& state = *static_cast<TState*>(data);
        state.OutOfPatience = true;
        pa_threaded_mainloop_signal(state.Loop, 0);
    }

    static void Subscribed(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data)
    {
        auto& state = *static_cast<TState*>(data);
        if (!state.OnChange)
            return;
        switch (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
        case PA_SUBSCRIPTION_EVENT_SINK:
            state.OnChange(MixerLine::Playback);
            break;
        case PA_SUBSCRIPTION_EVENT_SOURCE:
            state.OnChange(MixerLine::Record);
            break;
        case PA_SUBSCRIPTION_EVENT_SERVER:
            // Another default device.
            state.OnChange(MixerLine::Playback);
            state.OnChange(MixerLine::Record);
            break;
        default:
            break;
        }
    }

    bool IsReady() const { return Context && pa_context_get_state(Context) == PA_CONTEXT_READY; }

    // Under the loop's lock, which it lets go while it waits. False when the server went away before it answered.
    bool Await(pa_operation* operation, TReply& reply)
    {
        if (!operation)
            return false;
        pa_threaded_mainloop_unlock(Loop);
        for (bool ready = true; ready;) {
            std::unique_lock lock(reply.Mutex);
            if (reply.Changed.wait_for(lock, PollInterval, [&] { return reply.Done; }))
                break;
            lock.unlock();
            pa_threaded_mainloop_lock(Loop);
            ready = IsReady();
            pa_threaded_mainloop_unlock(Loop);
        }
        pa_threaded_mainloop_lock(Loop);
        // No callback runs while the loop is locked, so the reply is settled now.
        const bool done = [&] {
            const std::lock_guard lock(reply.Mutex);
            return reply.Done;
        }();
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    bool Connect()
    {
        // A server that was found silent is not waited for once more.
        if (AskSoundServer() != ServerAnswer::Ready)
            return false;
        Loop = pa_threaded_mainloop_new();
        if (!Loop)
            return false;
        Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), ClientName);
        if (!Context)
            return false;
        pa_context_set_state_callback(Context, &StateChanged, this);
        // Starting a server of our own would hide that there is none.
        if (pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        pa_threaded_mainloop_lock(Loop);
        const bool started = pa_threaded_mainloop_start(Loop) >= 0;
        Started = started;
        // A server that takes the connection and never answers would hold the caller for ever.
        OutOfPatience = false;
        const auto patienceUs = std::chrono::duration_cast<std::chrono::microseconds>(ServerPatience).count();
        pa_time_event* patience =
            started ? pa_context_rttime_new(Context, pa_rtclock_now() + patienceUs, &PatienceEnded, this) : nullptr;
        pa_context_state_t contextState = pa_context_get_state(Context);
        while (started && !OutOfPatience && PA_CONTEXT_IS_GOOD(contextState) && contextState != PA_CONTEXT_READY) {
            pa_threaded_mainloop_wait(Loop);
            contextState = pa_context_get_state(Context);
        }
        if (patience)
            pa_threaded_mainloop_get_api(Loop)->time_free(patience);
        bool ready = contextState == PA_CONTEXT_READY;
        if (ready) {
            pa_context_set_subscribe_callback(Context, &Subscribed, this);
            constexpr auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                         PA_SUBSCRIPTION_MASK_SERVER);
            TReply reply{Loop};
            ready = Await(pa_context_subscribe(Context, mask, &Finished, &reply), reply) && reply.Success;
        }
        pa_threaded_mainloop_unlock(Loop);
        return ready;
    }

    void Disconnect()
    {
        if (Loop && Started) {
            pa_threaded_mainloop_lock(Loop);
            OnChange = nullptr;
            if (Context)
                pa_context_disconnect(Context);
            pa_threaded_mainloop_unlock(Loop);
            pa_threaded_mainloop_stop(Loop);
        }
        if (Context)
            pa_context_unref(Context);
        if (Loop)
            pa_threaded_mainloop_free(Loop);
        Context = nullptr;
        Loop = nullptr;
        Started = false;
    }

    // Under the loop's lock.
    std::string DefaultName(MixerLine line)
    {
        TReply reply{Loop};
        if (!Await(pa_context_get_server_info(Context, &ServerInfoArrived, &reply), reply) || !reply.Success)
            return {};
        return line == MixerLine::Playback ? reply.DefaultSink : reply.DefaultSource;
    }

    // Under the loop's lock.
    std::optional<TMixerLineState> ReadDefault(MixerLine line)
    {
        if (!IsReady())
            return std::nullopt;
        const std::string name = DefaultName(line);
        if (name.empty())
            return std::nullopt;
        TReply reply{Loop};
        pa_operation* operation =
            line == MixerLine::Playback
                ? pa_context_get_sink_info_by_name(Context, name.c_str(), &LineArrived<pa_sink_info>, &reply)
                : pa_context_get_source_info_by_name(Context, name.c_str(), &LineArrived<pa_source_info>, &reply);
        if (!Await(operation, reply))
            return std::nullopt;
        return reply.Line;
    }

    // Open and Close take it, so that no question meets a half-built or half-freed loop.
    mutable std::mutex OpenMutex;
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    bool Started = false;
    bool OutOfPatience = false;
    std::function<void(MixerLine)> OnChange;
};

TAudioMixer::TAudioMixer() : state_(std::make_unique<TState>()) {}

TAudioMixer::~TAudioMixer()
{
    Close();
}

bool TAudioMixer::Open(std::function<void(MixerLine)> onChange)
{
    const std::lock_guard lock(state_->OpenMutex);
    state_->Disconnect();
    state_->OnChange = std::move(onChange);
    if (state_->Connect())
        return true;
    state_->Disconnect();
    return false;
}

void TAudioMixer::Close()
{
    const std::lock_guard lock(state_->OpenMutex);
    state_->Disconnect();
}

bool TAudioMixer::IsOpen() const
{
    const std::lock_guard lock(state_->OpenMutex);
    if (!state_->Loop)
        return false;
    pa_threaded_mainloop_lock(state_->Loop);
    const bool ready = state_->IsReady();
    pa_threaded_mainloop_unlock(state_->Loop);
    return ready;
}

std::optional<TMixerLineState> TAudioMixer::Line(MixerLine line) const
{
    const std::lock_guard lock(state_->OpenMutex);
    if (!state_->Loop)
        return std::nullopt;
    pa_threaded_mainloop_lock(state_->Loop);
    auto result = state_->ReadDefault(line);
    pa_threaded_mainloop_unlock(state_->Loop);
    return result;
}

bool TAudioMixer::SetVolumes(MixerLine line, const std::vector<std::uint32_t>& volumes)
{
    const std::lock_guard lock(state_->OpenMutex);
    if (!state_->Loop || volumes.empty())
        return false;
    pa_threaded_mainloop_lock(state_->Loop);
    bool done = false;
    if (const auto current = state_->ReadDefault(line); current && !current->Volumes.empty()) {
        pa_cvolume volume = SpreadOver(*current, volumes);
        TReply reply{state_->Loop};
        pa_context* context = state_->Context;
        pa_operation* operation =
            line == MixerLine::Playback
                ? pa_context_set_sink_volume_by_name(context, current->Name.c_str(), &volume, &Finished, &reply)
                : pa_context_set_source_volume_by_name(context, current->Name.c_str(), &volume, &Finished, &reply);
        done = state_->Await(operation, reply) && reply.Success;
    }
    pa_threaded_mainloop_unlock(state_->Loop);
    return done;
}

bool TAudioMixer::SetPort(MixerLine line, const std::string& port)
{
    const std::lock_guard lock(state_->OpenMutex);
    if (!state_->Loop)
        return false;
    pa_threaded_mainloop_lock(state_->Loop);
    bool done = false;
    if (const auto current = state_->ReadDefault(line)) {
        TReply reply{state_->Loop};
        pa_context* context = state_->Context;
        const char* device = current->Name.c_str();
        pa_operation* operation =
            line == MixerLine::Playback
                ? pa_context_set_sink_port_by_name(context, device, port.c_str(), &Finished, &reply)
                : pa_context_set_source_port_by_name(context, device, port.c_str(), &Finished, &reply);
        done = state_->Await(operation, reply) && reply.Success;
    }
    pa_threaded_mainloop_unlock(state_->Loop);
    return done;
}
