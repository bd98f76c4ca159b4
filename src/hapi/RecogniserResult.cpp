// The recogniser's results: their words and phones, and how the phones and words of a final one are scored.
#include "hapi/Recogniser.h"

#include "hapi/Audio.h"
#include "hapi/RecogniserParts.h"
#include "hapi/Status.h"

#include <cmath>
#include <sstream>

#include <pocketsphinx.h>

namespace hapi {

namespace {

constexpr double MsPerFrame = 1000.0 / Coder::FramesPerSecond;
// What the decoder calls a step through a null arc.
constexpr const char* NullWord = "(NULL)";

} // namespace

void Result::Clear()
{
    words.clear();
    trace.clear();
    evidence.clear();
    outSyms.clear();
}

const ResultWord& Result::WordAt(int index) const
{
    if (index < 1 || index > int(words.size()))
        Fail("The result has no word " + std::to_string(index));
    return words[size_t(index - 1)];
}

const ResultPhone& Result::PhoneAt(int word, int phone) const
{
    const ResultWord& found = WordAt(word);
    if (phone < 1 || phone > int(found.phones.size()))
        Fail("Word " + std::to_string(word) + " of the result has no phone " + std::to_string(phone));
    return found.phones[size_t(phone - 1)];
}

// Builds a final result from the decoder's path: its words and phones with what each phone's score rests on, then the
// scores themselves and the traces.
class Recogniser::ResultBuilder
{
public:
    ResultBuilder(const Recogniser& recogniser, const Network& network, Result& result)
        : recogniser_(recogniser), network_(network), scoring_(recogniser.model_->Scores()), result_(result)
    {}

    void AddHeardPhones(const Decoder& decoder, const std::vector<Segment>& path, const FreePhones& free);
    void AddUnreachedPhones();
    void ScoreWords();
    void WriteTraces();

private:
    // What a segment of the path is: a phone of a word, silence (the decoder's own or a sentence mark's), or
    // garbage.
    enum class Sound
    {
        Word,
        Silence,
        Garbage
    };
    struct Sounding
    {
        const Segment* segment;
        Sound sound;
    };

    // The segments that take time, and how many words they make.
    std::vector<Sounding> Soundings(const std::vector<Segment>& path, int& words) const;
    void AddPhone(int slot, double startMs, double stopMs, double goodness, double agreement, bool edge);

    const Recogniser& recogniser_;
    const Network& network_;
    const Scoring& scoring_;
    Result& result_;
    std::vector<std::vector<Scoring::PhoneEvidence>> evidence_; // by word and phone
    std::vector<bool> spliced_;                                 // by word: of a lattice spliced whole into the network
    int previous_ = -1;                                         // the slot of the last phone
    int lastSlot_ = -1;
    double endMs_ = 0;
    double strayMs_ = 0; // the garbage's speech, not its pauses
};

void Recogniser::BuildResult(const Decoder& decoder, const Network& network, const std::vector<Segment>& path,
                             bool complete, const FreePhones& free, Result& result) const
{
    ResultBuilder builder(*this, network, result);
    builder.AddHeardPhones(decoder, path, free);
    if (!complete)
        builder.AddUnreachedPhones();
    builder.ScoreWords();
    builder.WriteTraces();
}

void Recogniser::ResultBuilder::AddPhone(int slot, double startMs, double stopMs, double goodness, double agreement,
                                         bool edge)
{
    const Network::Slot& found = network_.Slots()[size_t(slot)];
    if (result_.words.empty() || network_.BeginsWord(previous_, slot)) {
        const Network::WordInstance& instance = network_.Instances()[size_t(found.instance)];
        result_.words.push_back({instance.word, instance.outSym, startMs, stopMs, 0, {}});
        evidence_.emplace_back();
        spliced_.push_back(instance.spliced);
    }
    previous_ = slot;
    result_.words.back().endMs = stopMs;
    result_.words.back().phones.push_back({found.phone, startMs, stopMs, 0});
    evidence_.back().push_back({found.modelPhone, goodness, stopMs - startMs, agreement, edge});
}

std::vector<Recogniser::ResultBuilder::Sounding> Recogniser::ResultBuilder::Soundings(const std::vector<Segment>& path,
                                                                                      int& words) const
{
    std::vector<Sounding> soundings;
    int lastWordSlot = -1;
    words = 0;
    for (const Segment& segment : path) {
        const int slot = network_.SlotOf(segment.word);
        if (slot < 0 && segment.word == NullWord)
            continue;
        if (slot < 0) {
            soundings.push_back({&segment, Sound::Silence});
            continue;
        }
        const Network::Slot& found = network_.Slots()[size_t(slot)];
        if (Visible(network_.Instances()[size_t(found.instance)].outSym)) {
            soundings.push_back({&segment, Sound::Word});
            words += network_.BeginsWord(lastWordSlot, slot) ? 1 : 0;
            lastWordSlot = slot;
        } else {
            soundings.push_back(
                {&segment, found.modelPhone == recogniser_.silencePhone_ ? Sound::Silence : Sound::Garbage});
        }
    }
    return soundings;
}

void Recogniser::ResultBuilder::AddHeardPhones(const Decoder& decoder, const std::vector<Segment>& path,
                                               const FreePhones& free)
{
    const double natsPerUnit = logmath_log_to_ln(decoder.logmath, 1 << ScoreShift);
    int words = 0;
    const std::vector<Sounding> soundings = Soundings(path, words);
    // A word said alone rests on its few phones, and nothing else in the utterance steadies it. Where one of them
    // meets silence, its bound there is a guess (a stop's closure is silence too, and a final stop's release fades
    // into it), and where it meets garbage, that may have taken any part of it: then its length is not its own, and
    // one frame more or less where the word begins decided the score. Within a sentence the lengths all count: the
    // other words draw each word towards the utterance.
    const bool alone = words == 1;
    const auto isWord = [&](size_t k) { return soundings[k].sound == Sound::Word; };
    for (size_t k = 0; k < soundings.size(); ++k) {
        const Segment& segment = *soundings[k].segment;
        const int slot = network_.SlotOf(segment.word);
        if (slot < 0)
            continue;
        strayMs_ += soundings[k].sound == Sound::Garbage ? (segment.end - segment.start + 1) * MsPerFrame : 0;
        const bool edge = alone && (k == 0 || !isWord(k - 1) || k + 1 == soundings.size() || !isWord(k + 1));
        const std::string& modelPhone = network_.Slots()[size_t(slot)].modelPhone;
        double freeScore = 0;
        int agreeing = 0;
        for (int f = segment.start; f <= segment.end && f < int(free.scores.size()); ++f) {
            freeScore += free.scores[size_t(f)];
            agreeing += free.phones[size_t(f)] == modelPhone ? 1 : 0;
        }
        const int frames = segment.end - segment.start + 1;
        const double goodness = (segment.score - freeScore) * natsPerUnit / frames;
        endMs_ = (segment.end + 1) * MsPerFrame;
        AddPhone(slot, segment.start * MsPerFrame, endMs_, goodness, double(agreeing) / frames, edge);
        lastSlot_ = slot;
    }
}

// A phone that was never reached weighs in at the floor.
void Recogniser::ResultBuilder::AddUnreachedPhones()
{
    const int from = lastSlot_ >= 0 ? network_.SlotEnd(lastSlot_) : network_.Start();
    for (const int slot : network_.RestOfWay(from))
        AddPhone(slot, endMs_, endMs_, scoring_.phoneFloor, 0, false);
}

void Recogniser::ResultBuilder::ScoreWords()
{
    std::vector<double> pooled(result_.words.size());
    // The words' evidence, each weighing by its phones: a word of more phones tells more of how well the speaker
    // speaks.
    double utterance = 0, utterancePhones = 0, spokenMs = 0;
    int spoken = 0;
    for (size_t w = 0; w < result_.words.size(); ++w) {
        bool heard = false;
        for (size_t p = 0; p < evidence_[w].size(); ++p) {
            const Scoring::PhoneEvidence& phone = evidence_[w][p];
            heard = heard || phone.ms > 0;
            result_.words[w].phones[p].score =
                phone.ms > 0 ? float(scoring_.PhoneScore(scoring_.Standardised(phone.goodness, phone.modelPhone))) : 0;
        }
        pooled[w] = heard ? scoring_.WordEvidence(evidence_[w]) : std::nan("");
        if (heard && Visible(result_.words[w].outSym)) {
            utterance += pooled[w] * double(evidence_[w].size());
            utterancePhones += double(evidence_[w].size());
            ++spoken;
            for (const Scoring::PhoneEvidence& phone : evidence_[w])
                spokenMs += spliced_[w] ? 0 : phone.ms;
        }
    }
    utterance = utterancePhones > 0 ? utterance / utterancePhones : 0;
    // Garbage takes what the expected words do not explain, and their phones are fitted into what is left, which
    // they may explain well enough however little of the saying they are: "banana" said for "key" was heard as a
    // "key" of 70 ms after 660 ms of garbage. Listeners rate a sentence the lower the more of it garbage took. The
    // words of a spliced lattice, such as the Player's voice commands, are left as they are: the Player holds the
    // stray speech after the activator against the command itself.
    const double explained = scoring_.Explained(spokenMs, strayMs_);
    for (size_t w = 0; w < result_.words.size(); ++w) {
        ResultWord& word = result_.words[w];
        const size_t phones = evidence_[w].size();
        const double score = std::isnan(pooled[w]) ? 0.0
                             : spoken == 1         ? scoring_.AloneWordScore(pooled[w], phones)
                                                   : scoring_.WordScore(pooled[w], utterance, phones);
        word.score = float(Visible(word.outSym) && !spliced_[w] ? score * explained : score);
        word.ownScore = std::isnan(pooled[w]) ? 0.0f : float(scoring_.OwnWordScore(pooled[w]));
    }
}

void Recogniser::ResultBuilder::WriteTraces()
{
    std::ostringstream trail;
    for (size_t w = 0; w < result_.words.size(); ++w) {
        trail << result_.words[w].outSym << '\t';
        for (size_t p = 0; p < evidence_[w].size(); ++p) {
            const Scoring::PhoneEvidence& phone = evidence_[w][p];
            trail << (p ? " " : "") << recogniser_.model_->Phones().At(result_.words[w].phones[p].phone).name << ':'
                  << phone.goodness << ':' << phone.ms << ':' << phone.agreement << ':' << (phone.edge ? 1 : 0);
        }
        trail << '\n';
    }
    result_.evidence = trail.str();
    for (const ResultWord& word : result_.words)
        if (Visible(word.outSym))
            result_.trace += (result_.trace.empty() ? "" : " ") + word.outSym;
}

} // namespace hapi
