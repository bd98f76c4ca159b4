// The recogniser's passes over a whole utterance: its cepstra, the free phones, the network and the network again
// with its loops charged.
#include "hapi/Recogniser.h"

#include "hapi/Audio.h"
#include "hapi/RecogniserParts.h"
#include "hapi/Status.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <pocketsphinx.h>

#include <ckd_alloc.h>
#include <cmn.h>
#include <fe.h>
#include <feat.h>

namespace hapi {

namespace {

constexpr const char* ChargedSearch = "charged";
constexpr const char* EveryPathSearch = "every path";

// The front end subtracts a running estimate of the noise from each frame. Left to run on, it would carry over what
// the utterances before left of it, and the same saying would be heard and scored otherwise after others. Each pass
// over an utterance starts the estimate afresh, so that its cepstra are its own sound's alone.
void StartUtterance(fe_t* frontEnd)
{
    fe_start_stream(frontEnd);
    fe_start_utt(frontEnd);
}

// The senone scores that the free phones' pass over an utterance leaves for the passes after it. The folder holds
// one utterance's at a time, while that pass writes them; once it has, they are taken out of it, and kept open for
// the same sound heard again.
class SavedScores
{
public:
    explicit SavedScores(Decoder& decoder) : decoder_(decoder), folder_(decoder.scores.get()) {}
    ~SavedScores()
    {
        if (folder_)
            folder_->Clear();
    }
    SavedScores(const SavedScores&) = delete;
    SavedScores& operator=(const SavedScores&) = delete;

    // The free phones of the last utterance where it had the same cepstra, with its senone scores.
    const FreePhones* Kept(const std::vector<float>& cepstra) const
    {
        const Decoder::Scored* last = decoder_.lastScored.get();
        return folder_ && last && last->cepstra == cepstra && folder_->Own() ? &last->free : nullptr;
    }
    // Before a pass that writes them anew.
    void Empty()
    {
        decoder_.lastScored.reset();
        ClearFolder();
    }
    // Those of the pass that ended last, over these cepstra, with its free phones; none without a folder.
    void TakeLast(const std::vector<float>& cepstra, const FreePhones& free)
    {
        if (!folder_)
            return;
        auto last = std::make_unique<Decoder::Scored>(cepstra, free);
        last->scores.reset(folder_->OpenLast());
        if (!last->scores)
            Fail("The decoder left no senone scores", HapiErrorDecoder);
        ClearFolder();
        decoder_.lastScored = std::move(last);
    }
    std::FILE* File() const { return decoder_.lastScored ? decoder_.lastScored->scores.get() : nullptr; }

private:
    void ClearFolder() const
    {
        if (folder_ && !folder_->Clear())
            Fail("The folder for the utterance's senone scores is not the library's own any more", HapiErrorDecoder);
    }

    Decoder& decoder_;
    const ScoreFolder* folder_;
};

} // namespace

void Recogniser::SetMean(Decoder& decoder, const std::vector<float>& mean)
{
    std::vector<mfcc_t> vector(mean.begin(), mean.end());
    cmn_live_set(ps_get_feat(decoder.ps)->cmn_struct, vector.data());
}

// The mean of each coefficient over the utterance's frames, or the model's own where it has none.
std::vector<float> Recogniser::MeanOf(const Decoder& decoder, const Cepstra& cepstra)
{
    std::vector<double> sum(size_t(cepstra.size), 0.0);
    for (int f = 0; f < cepstra.frames; ++f)
        for (int c = 0; c < cepstra.size; ++c)
            sum[size_t(c)] += cepstra.values[size_t(f) * size_t(cepstra.size) + size_t(c)];
    std::vector<float> mean(size_t(cepstra.size));
    for (int c = 0; c < cepstra.size; ++c)
        mean[size_t(c)] = cepstra.frames > 0 ? float(sum[size_t(c)] / cepstra.frames) : decoder.initialMean[size_t(c)];
    return mean;
}

// The utterance's cepstra, as the decoder computes them for a whole utterance: in one run of the front end.
Recogniser::Cepstra Recogniser::Features(Decoder& decoder, const std::vector<int16_t>& samples)
{
    fe_t* frontEnd = ps_get_fe(decoder.ps);
    Cepstra cepstra;
    cepstra.size = fe_get_output_size(frontEnd);
    StartUtterance(frontEnd);
    size_t left = samples.size();
    int32 frames = 0;
    fe_process_frames(frontEnd, nullptr, &left, nullptr, &frames, nullptr);
    mfcc_t** block =
        reinterpret_cast<mfcc_t**>(ckd_calloc_2d(size_t(frames) + 1, size_t(cepstra.size), sizeof(mfcc_t)));
    const int16* at = samples.data();
    int32 tail = 0;
    if (fe_process_frames(frontEnd, &at, &left, block, &frames, nullptr) < 0)
        frames = 0;
    fe_end_utt(frontEnd, block[frames], &tail);
    cepstra.frames = frames + tail;
    cepstra.values.assign(block[0], block[0] + size_t(cepstra.frames) * size_t(cepstra.size));
    ckd_free_2d(static_cast<void*>(block));
    cepstra.mean = MeanOf(decoder, cepstra);
    return cepstra;
}

// The whole utterance through the decoder's current search. The decoder normalises the features in place, so each
// pass gets a copy of them.
void Recogniser::Decode(Decoder& decoder, const Cepstra& cepstra)
{
    std::vector<mfcc_t> values(cepstra.values.begin(), cepstra.values.end());
    std::vector<mfcc_t*> rows(size_t(cepstra.frames));
    for (size_t f = 0; f < rows.size(); ++f)
        rows[f] = values.data() + f * size_t(cepstra.size);
    ps_process_cep(decoder.ps, rows.data(), cepstra.frames, FALSE, TRUE);
}

std::vector<Recogniser::Segment> Recogniser::Segments(const Decoder& decoder)
{
    std::vector<Segment> path;
    for (ps_seg_t* seg = ps_seg_iter(decoder.ps); seg; seg = ps_seg_next(seg)) {
        Segment segment;
        segment.word = ps_seg_word(seg);
        ps_seg_frames(seg, &segment.start, &segment.end);
        int32 language = 0, back = 0;
        ps_seg_prob(seg, &segment.score, &language, &back);
        if (segment.end >= segment.start)
            path.push_back(segment);
    }
    return path;
}

std::vector<Recogniser::Segment> Recogniser::Segments(const Decoder& decoder, const Network& network)
{
    std::vector<Segment> path = Segments(decoder);
    // A first phone that words beginning alike share is the first phone of the word that goes on after it.
    int next = -1;
    for (size_t k = path.size(); k-- > 0;) {
        const int slot = network.SlotOf(path[k].word);
        if (slot < 0)
            continue;
        const int own = network.WordSlot(slot, next);
        if (own != slot)
            path[k].word = network.Slots()[size_t(own)].decoderWord;
        next = own;
    }
    return path;
}

// The whole utterance again, start to end, through the decoder's current search: from the scores that its first
// pass left where there are some, else from its cepstra.
void Recogniser::DecodeAgain(Decoder& decoder, const Cepstra& cepstra, std::FILE* scores)
{
    if (!scores) {
        SetMean(decoder, cepstra.mean);
        if (ps_start_utt(decoder.ps) < 0)
            Fail("The decoder cannot start", HapiErrorDecoder);
        Decode(decoder, cepstra);
        ps_end_utt(decoder.ps);
        return;
    }
    if (std::fseek(scores, 0, SEEK_SET) != 0)
        Fail("The decoder cannot read the utterance's senone scores", HapiErrorDecoder);
    std::clearerr(scores);
    if (ps_decode_senscr(decoder.ps, scores) != cepstra.frames)
        Fail("The decoder cannot read the utterance's senone scores", HapiErrorDecoder);
}

// None where the decoder writes the senone scores and the disk has no room for them: the decoder cannot go on once
// it fails to write them.
std::optional<FreePhones> Recogniser::FreePhoneScores(Decoder& decoder, const Cepstra& cepstra)
{
    ps_decoder_t* ps = decoder.ps;
    if (ps_set_search(ps, PhoneSearch) < 0)
        Fail("The decoder cannot search free phones", HapiErrorDecoder);
    SetMean(decoder, cepstra.mean);
    if (ps_start_utt(ps) < 0)
        Fail("The decoder cannot start", HapiErrorDecoder);
    if (decoder.scores && !decoder.scores->Reserve(cepstra.frames)) {
        ps_end_utt(ps);
        return std::nullopt;
    }
    Decode(decoder, cepstra);
    ps_end_utt(ps);
    FreePhones free;
    free.scores.assign(size_t(ps_get_n_frames(ps)) + 1, 0.0);
    free.phones.resize(free.scores.size());
    for (const Segment& segment : Segments(decoder)) {
        const std::string phone = segment.word.rfind("f_", 0) == 0 ? segment.word.substr(2) : segment.word;
        for (int f = segment.start; f <= segment.end && f < int(free.scores.size()); ++f) {
            free.scores[size_t(f)] = double(segment.score) / (segment.end - segment.start + 1);
            free.phones[size_t(f)] = phone;
        }
    }
    return free;
}

void Recogniser::Finish(Decoder& decoder, const Network& network, const std::vector<int16_t>& samples, Result& result)
{
    const Cepstra cepstra = Features(decoder, samples);
    sessionMean_ = cepstra.mean;
    const bool complete = Hear(decoder, network, cepstra, result);
    if (complete)
        ScoreAloneAtEveryPhase(decoder, network, samples, result);
}

// Whether the path reached the network's end; the result holds what was heard, or nothing where it did not and the
// configuration does not force it out.
// The scoring may hear the words of a lattice spliced into the network's own, such as the Player's voice commands,
// from fewer Gaussians than the rest. From 8, learners' sentences are heard and scored closer to what listeners hear,
// but a phrase that is no command passes for one more readily: a synthetic "computer, next" beside the commands "up",
// "test" and "help" was heard as "help", with no more stray speech beside it than it took, at 4 of 8 onsets an eighth
// of a frame apart; from 2, as the Player always heard commands, as "up" beside far more stray speech at all 8. So
// where the first hearing took a spliced lattice's words, the utterance is heard again from that many, and what that
// hears stands, whatever it took.
// Where the first hearing's beam reached no end, as beside a long sentence said with faults, and only keeping every
// path found one, hearing again from fewer Gaussians would as a rule need that too, and keeping every path beside the
// commands costs more than all the rest of a hearing. So that hearing keeps to its beam, and where the beam reaches no
// end there either, what the first hearing heard stands. Over the 2,500 learners' sentences of the speech bench, with
// the commands beside each, 62 such hearings kept the first; what was heard and scored stayed as it was but for one
// sentence, which the Player then heard again as the sentence alone and scored from 8 Gaussians (95.2 against 95.0).
bool Recogniser::Hear(Decoder& decoder, const Network& network, const Cepstra& cepstra, Result& result)
{
    bool spliced = false;
    EveryPath first;
    const bool complete = HearFrom(decoder, network, cepstra, result, spliced, first);
    if (!spliced || model_->Scores().SplicedGaussians() == decoder.gaussians)
        return complete;
    EveryPath again{!first.needed};
    Result heard = result;
    const bool completeAgain = HearFrom(SplicedDecoder(network), network, cepstra, result, spliced, again);
    if (again.allowed || !again.needed)
        return completeAgain;
    result = std::move(heard);
    return complete;
}

// For whole utterances from as many Gaussians as the scoring hears a spliced lattice's words with, with fresh
// searches, as every utterance gets.
Decoder& Recogniser::SplicedDecoder(const Network& network)
{
    if (!splicedDecoder_)
        splicedDecoder_.emplace(model_->Borrow(Model::Whole, model_->Scores().SplicedGaussians()));
    SetUpSearches(**splicedDecoder_, network);
    return **splicedDecoder_;
}

bool Recogniser::HearFrom(Decoder& decoder, const Network& network, const Cepstra& cepstra, Result& result,
                          bool& spliced, EveryPath& everyPath)
{
    SavedScores scores(decoder);
    Decoder* again = &NetworkDecoder(decoder);
    // The free phones first: their search reaches every model that a network's can reach in the same frame, so the
    // scores that it leaves serve the network's passes, measured from the same best senone in each frame. It is the
    // same search whatever the network, so the same sound gets the same free phones and senone scores.
    std::optional<FreePhones> free;
    if (const FreePhones* kept = scores.Kept(cepstra.values)) {
        free = *kept;
    } else {
        scores.Empty();
        free = FreePhoneScores(decoder, cepstra);
        if (free) {
            scores.TakeLast(cepstra.values, *free);
        } else {
            // What the decoder began to write before it ran out of room serves nothing.
            scores.Empty();
            again = &PlainDecoder(network, decoder);
            free = FreePhoneScores(*again, cepstra);
        }
    }
    // A decoder that writes no senone scores needs no room for them.
    if (!free)
        Fail("The decoder cannot score free phones", HapiErrorDecoder);
    std::vector<Segment> path;
    const bool complete = HearNetwork(*again, network, cepstra, scores.File(), decoder, everyPath, path);
    if (complete)
        HearAgainChargingLoops(*again, network, cepstra, scores.File(), path);
    spliced = WhatWasHeard(network, path).spliced;
    result.Clear();
    if (complete || Settings().forceOut)
        BuildResult(decoder, network, path, complete, *free, result);
    return complete;
}

// A word said alone rests on its few frames, and nothing else in the utterance steadies it: where the 10 ms frames
// fall on its sound changes how well its phones match theirs, and so its score. By a millisecond more or less of
// silence before it, a "key" scored from 75 to 95 with the scoring fitted to learners' sentences, whose words are
// drawn towards their utterance. So a word heard alone is heard three times more, its sound a quarter, a half and
// three quarters of a frame earlier in the frames, and it and its phones score the mean of the hearings that hear
// it alone again with the same phones: that "key" then scored from 85 to 95. What was heard, and where, stays as
// the first hearing heard it.
void Recogniser::ScoreAloneAtEveryPhase(Decoder& decoder, const Network& network, const std::vector<int16_t>& samples,
                                        Result& result)
{
    // The one word that a learner sees, or none.
    const auto alone = [](const Result& heard) {
        int found = -1;
        for (size_t w = 0; w < heard.words.size(); ++w) {
            if (!Visible(heard.words[w].outSym))
                continue;
            if (found >= 0)
                return -1;
            found = int(w);
        }
        return found;
    };
    const int index = alone(result);
    if (index < 0)
        return;
    ResultWord& word = result.words[size_t(index)];
    const auto samePhones = [&](const ResultWord& other) {
        return other.word == word.word && other.phones.size() == word.phones.size() &&
               std::equal(other.phones.begin(), other.phones.end(), word.phones.begin(),
                          [](const ResultPhone& a, const ResultPhone& b) { return a.phone == b.phone; });
    };
    std::vector<double> phoneSums(word.phones.size());
    double wordSum = word.score;
    double ownSum = word.ownScore;
    for (size_t p = 0; p < phoneSums.size(); ++p)
        phoneSums[p] = word.phones[p].score;
    int hearings = 1;
    constexpr int Phases = 4;
    for (int phase = 1; phase < Phases; ++phase) {
        const size_t skipped = size_t(Coder::FrameSamples * phase / Phases);
        if (samples.size() <= skipped)
            break;
        const std::vector<int16_t> earlier(samples.begin() + std::ptrdiff_t(skipped), samples.end());
        Result again(result.Mask());
        if (!Hear(decoder, network, Features(decoder, earlier), again))
            continue;
        const int other = alone(again);
        if (other < 0 || !samePhones(again.words[size_t(other)]))
            continue;
        wordSum += again.words[size_t(other)].score;
        ownSum += again.words[size_t(other)].ownScore;
        for (size_t p = 0; p < phoneSums.size(); ++p)
            phoneSums[p] += again.words[size_t(other)].phones[p].score;
        ++hearings;
    }
    word.score = float(wordSum / hearings);
    word.ownScore = float(ownSum / hearings);
    for (size_t p = 0; p < phoneSums.size(); ++p)
        word.phones[p].score = float(phoneSums[p] / hearings);
}

// A decoder that writes no senone scores, with this utterance's searches.
Decoder& Recogniser::PlainDecoder(const Network& network, const Decoder& whole)
{
    auto found = plainDecoders_.find(whole.gaussians);
    if (found == plainDecoders_.end())
        found = plainDecoders_.emplace(whole.gaussians, model_->Borrow(Model::Plain, whole.gaussians)).first;
    Decoder& plain = *found->second;
    // Its path may break off.
    UseNetwork(plain, network, true, 0);
    SetUpFreePhones(plain);
    return plain;
}

// Whether the search, over the senone scores saved in the first pass, reached the network's end; if it did, its path.
bool Recogniser::HearScoresAgain(Decoder& again, const char* search, const Network& network, const Cepstra& cepstra,
                                 std::FILE* scores, std::vector<Segment>& path)
{
    if (ps_set_search(again.ps, search) < 0)
        Fail("The decoder cannot start", HapiErrorDecoder);
    DecodeAgain(again, cepstra, scores);
    int32 score = 0;
    if (!ps_get_hyp(again.ps, &score))
        return false;
    path = Segments(again, network);
    return true;
}

// The path through the network, and whether it reached the network's end. A path that broke off is the best one in
// the last frame, which only a search from the cepstra can tell before it ends: the scores read back end it at once.
bool Recogniser::HearNetwork(Decoder& again, const Network& network, const Cepstra& cepstra, std::FILE* scores,
                             const Decoder& whole, EveryPath& everyPath, std::vector<Segment>& path)
{
    Decoder* decoder = &again;
    if (scores) {
        if (HearScoresAgain(again, GrammarSearch, network, cepstra, scores, path))
            return true;
        // The beam measures a path against the best one in the same frame, not against what it has yet to explain:
        // a path that reaches the end may have fallen far behind one that later could not. Where none reached it,
        // the utterance is heard again keeping every path.
        if (NetworkBeam() > 0) {
            everyPath.needed = true;
            if (!everyPath.allowed)
                return false;
            SetGrammar(again, EveryPathSearch, network, network.Searched(), 0);
            if (HearScoresAgain(again, EveryPathSearch, network, cepstra, scores, path))
                return true;
        }
        if (!Settings().forceOut)
            return false;
        // Not on the decoder that reads the scores back, nor on the one that writes them beside those read.
        decoder = &PlainDecoder(network, whole);
    }
    SetMean(*decoder, cepstra.mean);
    if (ps_set_search(decoder->ps, GrammarSearch) < 0 || ps_start_utt(decoder->ps) < 0)
        Fail("The decoder cannot start", HapiErrorDecoder);
    Decode(*decoder, cepstra);
    const std::vector<Segment> partial = Segments(*decoder);
    ps_end_utt(decoder->ps);
    int32 score = 0;
    const bool complete = ps_get_hyp(decoder->ps, &score) != nullptr;
    path = complete ? Segments(*decoder) : partial;
    return complete;
}

Recogniser::Heard Recogniser::WhatWasHeard(const Network& network, const std::vector<Segment>& path) const
{
    Heard heard;
    int previous = -1;
    for (const Segment& segment : path) {
        const int slot = network.SlotOf(segment.word);
        if (slot < 0)
            continue;
        const Network::Slot& found = network.Slots()[size_t(slot)];
        const Network::WordInstance& instance = network.Instances()[size_t(found.instance)];
        if (Visible(instance.outSym)) {
            heard.words += network.BeginsWord(previous, slot) ? 1 : 0;
            heard.spliced = heard.spliced || instance.spliced;
        } else {
            heard.freePhones = heard.freePhones || found.modelPhone != silencePhone_;
        }
        previous = slot;
    }
    return heard;
}

// Free phones explain any sound at least as well as the phones of a word, and a run of one or two long ones beside
// a word said alone could take its first phones, leaving the word squeezed to its shortest over what was left: by a
// millisecond more or less of silence before it, one saying scored 5 or 99, and another was heard as a word of
// the list whose phones the free phones had room to take. So a word heard alone beside free phones is heard again,
// with each run of free phones charged the loop's entry: they then take only what the words explain far worse, and
// the words' own phones decide which word it was and where its phones lie. What that hears stands when it is
// again one word. The first hearing leaves the free phones cheap, for they must take a stray word where a
// command would otherwise be heard, and a saying of several words is held in place by its other words.
void Recogniser::HearAgainChargingLoops(Decoder& decoder, const Network& network, const Cepstra& cepstra,
                                        std::FILE* scores, std::vector<Segment>& path)
{
    const Heard first = WhatWasHeard(network, path);
    if (first.words != 1 || !first.freePhones || network.LoopEntry() == 0)
        return;
    SetGrammar(decoder, ChargedSearch, network, network.SearchedChargingLoops(), 0);
    if (ps_set_search(decoder.ps, ChargedSearch) < 0)
        Fail("The decoder cannot start", HapiErrorDecoder);
    DecodeAgain(decoder, cepstra, scores);
    int32 score = 0;
    if (!ps_get_hyp(decoder.ps, &score))
        return;
    std::vector<Segment> again = Segments(decoder, network);
    if (WhatWasHeard(network, again).words == 1)
        path = std::move(again);
}

} // namespace hapi
