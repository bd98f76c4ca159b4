// Whether an utterance was speech at all, by its sound alone. Speech changes its level syllable by syllable, while a
// noise, a hum or a whistle holds one: the recognizer would force such a sound onto the expected words and score it,
// and the score would replace what the learner last said.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Frames quieter than the loudest by more than this are the room's silence around the sound, not part of it.
constexpr double SoundingFramesDb = 30;
// Of the frames that sound, the loud tenth lay at least 11.2 dB above the quiet tenth in each of 2,500 learners'
// sayings; white, pink and brown noise, hums, whistles and a sweep spread 9.4 dB at most.
constexpr double HeldLevelSpreadDb = 10;
// Fewer frames than this tell nothing of how a sound goes on.
constexpr size_t LeastSoundingFrames = 20;

// How far the level of the frames of 10 ms that sound spreads between their loud and quiet tenth, in dB; -1 where too
// few of them sound to tell.
inline double SoundingLevelSpreadDb(const std::vector<int16_t>& samples, int samplesPerSec)
{
    const size_t frame = size_t(std::max(samplesPerSec / 100, 1));
    std::vector<double> levels;
    for (size_t start = 0; start + frame <= samples.size(); start += frame) {
        double energy = 0;
        for (size_t i = start; i < start + frame; ++i)
            energy += double(samples[i]) * samples[i];
        levels.push_back(10 * std::log10(energy / double(frame) + 1));
    }
    if (levels.empty())
        return -1;
    std::sort(levels.begin(), levels.end());
    const double loudest = levels[size_t(0.99 * double(levels.size() - 1))];
    const auto sounding = std::ranges::lower_bound(levels, loudest - SoundingFramesDb);
    const std::vector<double> heard(sounding, levels.end());
    if (heard.size() < LeastSoundingFrames)
        return -1;
    const auto at = [&](double share) { return heard[size_t(share * double(heard.size() - 1))]; };
    return at(0.9) - at(0.1);
}

// Of a spread as SoundingLevelSpreadDb gives it: the utterance held one level throughout, as a noise or a tone does and
// speech never does.
inline bool HeldOneLevel(double spreadDb)
{
    return spreadDb >= 0 && spreadDb < HeldLevelSpreadDb;
}
