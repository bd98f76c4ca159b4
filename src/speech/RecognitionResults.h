// The words of one recognized utterance, each with its confidence from 0 to 1, its times and a text of phone scores,
// and a copy of the utterance's samples.
#pragma once

#include "platform/core/Numbers.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A confidence or score from 0 to 1 as a whole percentage.
inline int Percent(double share)
{
    return Round(share * 100.0);
}

// The phone of a pause between words, which is not scored.
constexpr const char* ShortPausePhone = "sp";

struct FRecResEntry
{
    QString Word;
    // The phone scores, as "ae (81%) p (64%)  ·  73%".
    QString Info;
    float Confidence = 0;
    double StartMs = 0;
    double EndMs = 0;
};

class TRecognitionResults
{
public:
    void Add(const QString& word, const QString& info, float confidence, double startMs, double endMs);
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    const FRecResEntry& Items(int index) const { return entries_.at(index); }
    FRecResEntry& Items(int index) { return entries_.at(index); }
    const std::vector<FRecResEntry>& Entries() const { return entries_; }

    // 16-bit samples of the utterance; empty when none were kept.
    const std::vector<int16_t>& Samples() const { return samples_; }
    void SetSamples(std::vector<int16_t> samples) { samples_ = std::move(samples); }
    int SampleCount() const { return static_cast<int>(samples_.size()); }

    // The target is cleared and receives everything; this object is left empty.
    void MoveTo(TRecognitionResults& target);

    // The mean of the confidences weighted by each word's length in characters; 0 without entries.
    float SentenceConfidence() const;
    // The words separated by blanks.
    QString Text() const;

private:
    std::vector<FRecResEntry> entries_;
    std::vector<int16_t> samples_;
};

// Stretches low confidences upwards: below 0.2 by 1.6, below 0.5 by 1.5, below 0.8 by 1.2; at most 0.99.
void RescaleConfidences(TRecognitionResults& results);

struct TPhoneScore
{
    QString Phone;
    float Score = 0;
};
// "%s (%d%%)" for each phone but "sp", then two blanks, a middle dot, two blanks and the mean percentage.
// The mean goes to `mean`, 0 without phones.
QString FormatPhoneScores(std::span<const TPhoneScore> phones, float& mean);
