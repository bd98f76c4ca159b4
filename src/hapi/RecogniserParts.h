// What the recogniser's sources share: the names of the decoder's searches, the unit of its acoustic scores, the
// settings that the configuration gives an utterance, and which output symbols a learner sees.
#pragma once

#include "hapi/Config.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hapi {

inline constexpr const char* GrammarSearch = "network";
inline constexpr const char* PhoneSearch = "phones";
// The decoder keeps acoustic scores this many bits below its log base.
inline constexpr int ScoreShift = 10;

struct Settings
{
    bool silenceDetection = Config::Instance().Flag("USESILDET", true);
    double speechThreshold = Config::Instance().Number("SPEECHTHRESH", 9);
    double speechLevel = Config::Instance().Number("SILENERGY", 40) + speechThreshold;
    int silentFrames = std::max(1, int(Config::Instance().Number("SILSEQCOUNT", 100)));
    int speechFrames = std::max(1, int(Config::Instance().Number("SPEECHUPCOUNT", 3)));
    int maxFrames = std::max(100, int(Config::Instance().Number("MAXUTTFRAMES", 3000)));
    bool forceOut = Config::Instance().Flag("FORCEOUT", false);
    int voicedFrames = int(Config::Instance().Number("MINVOICED", 10));
    // Natural log; 0 keeps every path, and so does a beam too wide to let any go: one whose probability, as the
    // decoder takes it, is 0 (from about 745 up).
    double networkBeam = PositiveOrZero(Config::Instance().Number("MAINBEAM", 300));

    static double PositiveOrZero(double beam) { return beam > 0 && std::exp(-beam) > 0 ? beam : 0; }
};

// The network's pass over the senone scores that the free phones left decides what was heard, a sentence or a voice
// command, and where its phones lie; it lets go of the paths that fall far behind, such as the garbage and commands
// after an activator that was not said. No other pass does: the free phones must reach every model that the
// network's pass may, and are what each phone is measured against.
// The decoder knows no word of more than one phone, so it would apply a word beam (WORDBEAM) to the end of every
// phone, as this beam: the Player's 250 changed the path of 4 of 236 learners' sentences, which 300 left alone.
inline double NetworkBeam()
{
    return Settings().networkBeam;
}

inline bool Visible(const std::string& outSym)
{
    return !outSym.empty() && outSym[0] != '<' && outSym[0] != '!';
}

} // namespace hapi
