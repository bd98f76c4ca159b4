#include "speech/RecognitionResults.h"

#include "platform/core/Numbers.h"

#include <QStringList>

void TRecognitionResults::Add(const QString& word, const QString& info, float confidence, double startMs, double endMs)
{
    entries_.push_back({word, info, confidence, startMs, endMs});
}

void TRecognitionResults::Clear()
{
    entries_.clear();
    samples_.clear();
}

void TRecognitionResults::MoveTo(TRecognitionResults& target)
{
    if (&target == this)
        return;
    target.entries_ = std::move(entries_);
    target.samples_ = std::move(samples_);
    Clear();
}

float TRecognitionResults::SentenceConfidence() const
{
    double sum = 0;
    double weight = 0;
    for (const FRecResEntry& entry : entries_) {
        sum += entry.Confidence * entry.Word.size();
        weight += entry.Word.size();
    }
    return weight > 0 ? static_cast<float>(sum / weight) : 0.0f;
}

QString TRecognitionResults::Text() const
{
    QStringList words;
    for (const FRecResEntry& entry : entries_)
        words << entry.Word;
    return words.join(' ');
}

void RescaleConfidences(TRecognitionResults& results)
{
    for (int i = 0; i < results.Count(); ++i) {
        float& confidence = results.Items(i).Confidence;
        const float factor = confidence < 0.2f ? 1.6f : confidence < 0.5f ? 1.5f : confidence < 0.8f ? 1.2f : 1.0f;
        confidence = std::min(confidence * factor, 0.99f);
    }
}

QString FormatPhoneScores(std::span<const TPhoneScore> phones, float& mean)
{
    QStringList parts;
    double sum = 0;
    int count = 0;
    for (const TPhoneScore& phone : phones) {
        if (phone.Phone == ShortPausePhone)
            continue;
        parts << QString("%1 (%2%)").arg(phone.Phone).arg(Percent(phone.Score));
        sum += phone.Score;
        ++count;
    }
    mean = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    return QString("%1  \u00B7  %2%").arg(parts.join(' ')).arg(Percent(mean));
}
