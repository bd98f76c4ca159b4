// Plays an utterance that was heard once to the speech library again, as a source of its own, so that it can be
// heard against another network. One at a time: the recognition thread replays, and waits while it does.
#pragma once

#include "hapi/Hapi.h"

#include <cstdint>
#include <vector>

class TUtteranceReplay
{
public:
    TUtteranceReplay() = default;
    // Before the library closes.
    ~TUtteranceReplay();
    TUtteranceReplay(const TUtteranceReplay&) = delete;
    TUtteranceReplay& operator=(const TUtteranceReplay&) = delete;

    // The coder that reads these samples from their start, taken at this rate, to their end.
    HapiCoder Play(std::vector<int16_t> samples, int rate);
    HapiSource Source() const { return source_; }

    // For the library's driver callbacks.
    int Remaining() const { return int(samples_.size() - at_); }
    int Take(int16_t* buffer, int count);

private:
    void Open(int rate);
    void Close();

    std::vector<int16_t> samples_;
    size_t at_ = 0;
    int rate_ = 0;
    HapiSource source_ = nullptr;
    HapiCoder coder_ = nullptr;
};
