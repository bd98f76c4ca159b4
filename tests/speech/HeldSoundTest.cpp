#include "speech/HeldSound.h"
#include "platform/core/Files.h"
#include "support/sound/Signals.h"
#include "support/speech/SpeechData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Rate = 16000;

// The sound, with as much digital silence before and after it as the recognizer keeps around an utterance.
TSamples InSilence(TSamples sound)
{
    TSamples samples(Rate / 2, 0);
    samples.insert(samples.end(), sound.begin(), sound.end());
    samples.resize(samples.size() + Rate, 0);
    return samples;
}

// A tone whose level goes up and down as syllables do: `loudMs` at full strength, then `quietMs` `dropDb` lower.
TSamples Syllables(int count, int loudMs, int quietMs, double dropDb)
{
    const double quiet = std::pow(10, -dropDb / 20);
    TSamples samples;
    for (int syllable = 0; syllable < count; ++syllable) {
        const TSamples loud = Tone(220, loudMs, Rate);
        samples.insert(samples.end(), loud.begin(), loud.end());
        for (const int16_t sample : Tone(220, quietMs, Rate))
            samples.push_back(int16_t(std::lround(sample * quiet)));
    }
    return samples;
}

} // namespace

// Speech changes its level syllable by syllable, while a noise, a hum or a whistle holds one; the silence around a
// sound is no part of it, and a sound too short to tell is taken as speech.
TEST(HeldSound, TellsASoundThatHoldsOneLevelFromSpeech)
{
    const TSamples saying = SamplesOf(ReadFileBytes(TestRecording("goforward.raw")));
    const struct
    {
        const char* sound;
        TSamples samples;
        bool held;
    } cases[] = {
        {"a learner's sentence", saying, false},
        {"the sentence in silence", InSilence(saying), false},
        {"white noise", InSilence(Noise(Rate * 3 / 2)), true},
        {"a whistle", InSilence(Tone(1000, 1500, Rate)), true},
        {"a hum", InSilence(Tone(120, 1500, Rate, 3000)), true},
        {"syllables 20 dB apart", InSilence(Syllables(6, 150, 100, 20)), false},
        {"syllables 6 dB apart", InSilence(Syllables(6, 150, 100, 6)), true},
        {"a click", InSilence(Tone(1000, 150, Rate)), false},
        {"silence", TSamples(Rate, 0), true},
        {"nothing", {}, false},
    };
    for (const auto& [sound, samples, held] : cases) {
        const double spread = SoundingLevelSpreadDb(samples, Rate);
        EXPECT_EQ(HeldOneLevel(spread), held) << sound << ", spread " << spread << " dB";
    }
    EXPECT_GE(SoundingLevelSpreadDb(saying, Rate), HeldLevelSpreadDb + 1) << "speech lies clear of the line";
}
