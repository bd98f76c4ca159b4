#include "platform/audio/Mixer.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/sound/SoundServer.h"

#include <gtest/gtest.h>
#include <pulse/channelmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::uint32_t Percent(int percent)
{
    return std::uint32_t(std::lround(TAudioMixer::FullVolume * percent / 100.0));
}

// What the desktop's own tool says, such as "Volume: mono: 32768 /  50% / -18.06 dB".
std::string ToolVolume(const QString& kind, const QString& device)
{
    return RunTool({"pactl", "get-" + kind + "-volume", device});
}

} // namespace

TEST(Mixer, FindsTheDefaultDevicesAndSetsTheirVolume)
{
    TSoundServer server;
    TAudioMixer mixer;
    ASSERT_TRUE(mixer.Open());

    const auto speaker = mixer.Line(MixerLine::Playback);
    const auto microphone = mixer.Line(MixerLine::Record);
    ASSERT_TRUE(speaker && microphone);
    EXPECT_EQ(speaker->Name, "speaker");
    EXPECT_EQ(speaker->Description, "Speaker");
    EXPECT_EQ(microphone->Name, "microphone");
    EXPECT_EQ(microphone->Description, "Microphone");
    EXPECT_EQ(speaker->Volumes, std::vector{TAudioMixer::FullVolume});

    ASSERT_TRUE(mixer.SetVolumes(MixerLine::Playback, {Percent(50)}));
    ASSERT_TRUE(mixer.SetVolumes(MixerLine::Record, {Percent(25), Percent(75)}));
    EXPECT_NE(ToolVolume("sink", "speaker").find("32768"), std::string::npos);
    EXPECT_NE(ToolVolume("source", "microphone").find("16384"), std::string::npos);
    EXPECT_EQ(mixer.Line(MixerLine::Playback)->Volumes, std::vector{Percent(50)});
}

TEST(Mixer, GivesLeftAndRightToEachSideOfASurroundDevice)
{
    TSoundServer server(22050, 6);
    TAudioMixer mixer;
    ASSERT_TRUE(mixer.Open());
    ASSERT_TRUE(mixer.SetVolumes(MixerLine::Playback, {Percent(20), Percent(80)}));
    const auto speaker = mixer.Line(MixerLine::Playback);
    ASSERT_EQ(speaker->Positions.size(), 6U);
    const auto isOneOf = [](int position, std::initializer_list<pa_channel_position_t> positions) {
        return std::ranges::find(positions, pa_channel_position_t(position)) != positions.end();
    };
    int sides = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int position = speaker->Positions[i];
        const std::uint32_t volume = speaker->Volumes[i];
        if (isOneOf(position, {PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER,
                               PA_CHANNEL_POSITION_REAR_LEFT, PA_CHANNEL_POSITION_SIDE_LEFT})) {
            EXPECT_EQ(volume, Percent(20)) << i;
            ++sides;
        } else if (isOneOf(position, {PA_CHANNEL_POSITION_FRONT_RIGHT, PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
                                      PA_CHANNEL_POSITION_REAR_RIGHT, PA_CHANNEL_POSITION_SIDE_RIGHT})) {
            EXPECT_EQ(volume, Percent(80)) << i;
            ++sides;
        } else {
            EXPECT_GE(volume, Percent(20)) << i;
            EXPECT_LE(volume, Percent(80)) << i;
        }
    }
    // Six channels on the test's server are left and right of the front and of its centre, and two centres.
    EXPECT_EQ(sides, 4);
}

TEST(Mixer, ReportsAChangeMadeElsewhere)
{
    TSoundServer server;
    std::atomic<int> recordChanges = 0;
    TAudioMixer mixer;
    ASSERT_TRUE(mixer.Open([&](MixerLine line) { recordChanges += line == MixerLine::Record; }));

    RunTool({"pactl", "set-source-volume", "microphone", "30%"});
    ASSERT_TRUE(WaitFor([&] { return recordChanges > 0; }));
    EXPECT_NEAR(double(mixer.Line(MixerLine::Record)->Volumes.at(0)), Percent(30), 1.0);

    mixer.Close();
    const int before = recordChanges;
    RunTool({"pactl", "set-source-volume", "microphone", "60%"});
    EXPECT_EQ(recordChanges, before);
}

TEST(Mixer, NoServerMeansNoMixer)
{
    std::optional<TSoundServer> server(std::in_place);
    TAudioMixer mixer;
    ASSERT_TRUE(mixer.Open());
    server->Kill();
    EXPECT_FALSE(mixer.Line(MixerLine::Playback));
    EXPECT_FALSE(mixer.SetVolumes(MixerLine::Playback, {Percent(10)}));
    EXPECT_FALSE(mixer.IsOpen());

    // The killed server's address is still the one to use.
    EXPECT_FALSE(mixer.Open());
    EXPECT_FALSE(mixer.Line(MixerLine::Record));
    EXPECT_FALSE(mixer.SetPort(MixerLine::Record, "analog-input-mic"));
}
