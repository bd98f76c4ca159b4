// The desktop's sound mixer: the volume of the default speaker and of the default microphone, the microphone's input
// port, and word of changes made elsewhere, such as in the desktop's volume panel. Without a sound server there is no
// mixer. Every method may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class MixerLine
{
    Playback,
    Record
};

struct TMixerPort
{
    std::string Name;
    std::string Description;
};

struct TMixerLineState
{
    // The device's own name, and the one to show.
    std::string Name;
    std::string Description;
    // One value a channel, from 0 to TAudioMixer::FullVolume. A device may go louder than that.
    std::vector<std::uint32_t> Volumes;
    // Where each channel sounds, as the sound server numbers positions.
    std::vector<int> Positions;
    std::vector<TMixerPort> Ports;
    std::string ActivePort;
};

class TAudioMixer
{
public:
    static constexpr std::uint32_t FullVolume = 0x10000;

    TAudioMixer();
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    // False when no sound server answers. `onChange` runs on a thread of the mixer's own whenever a default device,
    // its volume or its port changes; it must not call Close.
    bool Open(std::function<void(MixerLine)> onChange = {});
    // No change is reported after it has returned.
    void Close();
    bool IsOpen() const;

    // Nothing when the server has no such device or has gone away.
    std::optional<TMixerLineState> Line(MixerLine line) const;
    // The values are spread over the channels as they come; a device with more channels repeats the last one. Two
    // values on a device with more than two channels are left and right: each channel takes the side it sounds on,
    // and one in the middle takes a value between them.
    bool SetVolumes(MixerLine line, const std::vector<std::uint32_t>& volumes);
    bool SetPort(MixerLine line, const std::string& port);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
