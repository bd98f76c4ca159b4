#include "hapi/Recogniser.h"

#include "hapi/Audio.h"
#include "hapi/Config.h"
#include "hapi/Network.h"
#include "hapi/Status.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <sstream>
#include <utility>

#include <pocketsphinx.h>

#include <bitvec.h>
#include <ckd_alloc.h>
#include <cmd_ln.h>
#include <cmn.h>
#include <fe.h>
#include <feat.h>
#include <fsg_model.h>

namespace hapi {

namespace {

constexpr const char* GrammarSearch = "network";
constexpr const char* PhoneSearch = "phones";
constexpr const char* ChargedSearch = "charged";
constexpr const char* EveryPathSearch = "every path";
constexpr int PostRollFrames = 30;
// The decoder keeps acoustic scores this many bits below its log base.
constexpr int ScoreShift = 10;
constexpr double MsPerFrame = 1000.0 / Coder::FramesPerSecond;
// What the decoder calls a step through a null arc.
constexpr const char* NullWord = "(NULL)";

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
double NetworkBeam()
{
    return Settings().networkBeam;
}

// The beam of the searches that the decoder sets up next: a model that falls further behind the best path in the
// same frame drops out, and a phone (a word of the decoder's) that ends further behind leads on to nothing. The
// decoder takes it as a probability; 0 keeps every path.
void SetBeam(Decoder& decoder, double nats)
{
    const double probability = nats > 0 ? std::exp(-nats) : 0.0;
    cmd_ln_t* options = ps_get_config(decoder.ps);
    for (const char* option : {"-beam", "-pbeam", "-wbeam"})
        cmd_ln_set_float_r(options, option, probability);
}

// The front end subtracts a running estimate of the noise from each frame. Left to run on, it would carry over what
// the utterances before left of it, and the same saying would be heard and scored otherwise after others. Each pass
// over an utterance starts the estimate afresh, so that its cepstra are its own sound's alone.
void StartUtterance(fe_t* frontEnd)
{
    fe_start_stream(frontEnd);
    fe_start_utt(frontEnd);
}

// The frames worth decoding: from a little before the first loud run to a little after the last loud frame.
// Without silence detection, loud is judged against the utterance's own quiet frames.
std::pair<int, int> SpeechSpan(const std::vector<double>& levels, const Settings& settings)
{
    const int count = int(levels.size());
    double threshold = settings.speechLevel;
    if (!settings.silenceDetection) {
        std::vector<double> sorted = levels;
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 10), sorted.end());
        threshold = sorted[sorted.size() / 10] + settings.speechThreshold;
    }
    int first = -1, last = -1, run = 0;
    for (int f = 0; f < count; ++f) {
        run = levels[size_t(f)] > threshold ? run + 1 : 0;
        if (run >= settings.speechFrames) {
            if (first < 0)
                first = f - run + 1;
            last = f;
        } else if (run > 0 && first >= 0) {
            last = f;
        }
    }
    if (first < 0)
        return {0, count - 1};
    return {std::max(0, first - Coder::PreRollFrames), std::min(count - 1, last + PostRollFrames)};
}

// Whether enough frames repeat themselves at a pitch of speech, 60 to 400 Hz. Noise, however loud, has next to none.
// The sums are of whole numbers, exact in any order, so the lagged window's energy can slide along with the lag.
bool Voiced(const std::vector<int16_t>& samples, int enough)
{
    constexpr int Window = 480, ShortestLag = 40, LongestLag = 267;
    const auto square = [](int16_t x) { return int32_t(x) * x; };
    int voiced = 0;
    for (size_t at = 0; at + Window + LongestLag <= samples.size(); at += Coder::FrameSamples) {
        const int16_t* x = samples.data() + at;
        int64_t energy = 0, lagged = 0;
        for (int i = 0; i < Window; ++i) {
            energy += square(x[i]);
            lagged += square(x[i + ShortestLag]);
        }
        if (energy < Window * 100)
            continue;
        double best = 0;
        for (int lag = ShortestLag; lag <= LongestLag; ++lag) {
            int64_t product = 0;
            for (int i = 0; i < Window; ++i)
                product += int32_t(x[i]) * x[i + lag];
            if (lagged > 0)
                best = std::max(best, double(product) / std::sqrt(double(energy) * double(lagged)));
            if (lag < LongestLag)
                lagged += square(x[lag + Window]) - square(x[lag]);
        }
        voiced += best > 0.7 ? 1 : 0;
        if (voiced >= enough)
            return true;
    }
    return voiced >= enough;
}

bool Visible(const std::string& outSym)
{
    return !outSym.empty() && outSym[0] != '<' && outSym[0] != '!';
}

// Each of the search's words is one phone long, and the search learns that of a word it leaves, in every frame, by
// looking the word up by name in the decoder's dictionary, unless the grammar marks the word as silence: the search
// treats both alike. So once the search is built (which reads the marks for the phones' contexts, and never again),
// its words are marked as silence. The text of a path then leaves them out; a word that may end a path keeps no
// mark, so that a path that reaches the end still has a text.
template <typename Words>
void MarkAsSilence(fsg_model_t* grammar, const Words& words)
{
    if (!grammar->silwords)
        grammar->silwords = static_cast<bitvec_t*>(bitvec_alloc(grammar->n_word_alloc));
    for (const int32 word : words)
        bitvec_set(grammar->silwords, word);
}

// The states from which null transitions alone lead to the final state: a word into one of them may end a path.
std::vector<bool> EndingStates(const Network::Graph& graph)
{
    std::vector<bool> ending(size_t(graph.states), false);
    ending[size_t(graph.final)] = true;
    for (bool grown = true; grown;) {
        grown = false;
        for (const Network::Transition& t : graph.transitions)
            if (t.slot < 0 && ending[size_t(t.to)] && !ending[size_t(t.from)])
                grown = ending[size_t(t.from)] = true;
    }
    return ending;
}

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

void Recogniser::Initialise()
{
    if (!model_->Initialised())
        Fail("The acoustic model is not initialised");
    if (!decoder_)
        decoder_.emplace(model_->Borrow(Model::Whole));
    // The passes after the first read the senone scores that it wrote, on a decoder of their own: one that has
    // decoded a whole utterance's cepstra at once has outgrown the index by which it finds the frames of scores read
    // back, and would write past its end.
    if ((*decoder_)->scores && !againDecoder_)
        againDecoder_.emplace(model_->Borrow(Model::Again));
    if (char* phones = ps_lookup_word((*decoder_)->ps, "<sil>")) {
        silencePhone_ = phones;
        ckd_free(phones);
    }
}

// Any phone after any other, with the same models in context as the network's: what the best phone explains.
void Recogniser::SetUpFreePhones(Decoder& decoder)
{
    // One state, which is also the final one: a null transition to another would double the decoder's history.
    fsg_model_t* grammar = fsg_model_init(PhoneSearch, decoder.logmath, 1.0f, 1);
    grammar->start_state = 0;
    grammar->final_state = 0;
    std::set<std::string> done;
    std::vector<int32> words;
    const PhoneList& phones = model_->Phones();
    const int32 penalty = logmath_ln_to_log(decoder.logmath, model_->Scores().freePhonePenalty);
    for (int id = 1; id <= phones.Count(); ++id) {
        const std::string& phone = phones.At(id).modelName;
        if (!done.insert(phone).second)
            continue;
        const std::string word = "f_" + phone;
        char* known = ps_lookup_word(decoder.ps, word.c_str());
        if (known)
            ckd_free(known);
        else if (ps_add_word(decoder.ps, word.c_str(), phone.c_str(), FALSE) < 0)
            Fail("The decoder refuses the phone " + phone, HapiErrorModel);
        words.push_back(fsg_model_word_add(grammar, word.c_str()));
        fsg_model_trans_add(grammar, 0, 0, penalty, words.back());
    }
    fsg_model_add_silence(grammar, "<sil>", 0, 1.0f);
    glist_free(fsg_model_null_trans_closure(grammar, nullptr));
    SetBeam(decoder, 0);
    const bool failed = ps_set_fsg(decoder.ps, PhoneSearch, grammar) < 0;
    // Its path is read phone by phone, never as a text.
    if (!failed)
        MarkAsSilence(grammar, words);
    fsg_model_free(grammar);
    if (failed)
        Fail("The decoder cannot search free phones", HapiErrorModel);
}

void Recogniser::UseNetwork(Decoder& decoder, const Network& network, bool apart, double beam)
{
    AddWords(decoder, network);
    SetGrammar(decoder, GrammarSearch, network, apart ? network.SearchedApart() : network.Searched(), beam);
}

void Recogniser::AddWords(Decoder& decoder, const Network& network)
{
    for (const Network::Slot& slot : network.Slots()) {
        char* known = ps_lookup_word(decoder.ps, slot.decoderWord.c_str());
        if (known)
            ckd_free(known);
        else if (ps_add_word(decoder.ps, slot.decoderWord.c_str(), slot.modelPhone.c_str(), FALSE) < 0)
            Fail("The decoder refuses the phone " + slot.modelPhone, HapiErrorModel);
    }
}

void Recogniser::SetGrammar(Decoder& decoder, const char* search, const Network& network, const Network::Graph& graph,
                            double beam) const
{
    const float scale = float(network.LanguageScale());
    fsg_model_t* grammar = fsg_model_init(search, decoder.logmath, scale, graph.states);
    grammar->start_state = graph.start;
    grammar->final_state = graph.final;
    const auto logp = [&](double nats) {
        return nats == 0 ? 0 : int32(logmath_ln_to_log(decoder.logmath, nats) * scale);
    };
    // The search rounds each transition's cost to its own units of acoustic score: a cost moved onto a phone adds
    // those units alone.
    const auto moved = [&](double nats) { return logp(nats) >> ScoreShift << ScoreShift; };
    const std::vector<bool> ending = EndingStates(graph);
    std::set<int32> silent, endingWords;
    for (const Network::Transition& t : graph.transitions) {
        if (t.slot >= 0) {
            const int32 word = fsg_model_word_add(grammar, network.Slots()[size_t(t.slot)].decoderWord.c_str());
            fsg_model_trans_add(grammar, t.from, t.to, logp(t.logp) + moved(t.moved), word);
            (ending[size_t(t.to)] ? endingWords : silent).insert(word);
        } else if (t.from != t.to) {
            fsg_model_null_trans_add(grammar, t.from, t.to, logp(t.logp + (t.loopEntry ? network.LoopEntry() : 0)));
        }
    }
    for (const int state : graph.wordStarts)
        fsg_model_add_silence(grammar, "<sil>", state, float(model_->Scores().silenceProbability));
    glist_free(fsg_model_null_trans_closure(grammar, nullptr));
    SetBeam(decoder, beam);
    const bool failed = ps_set_fsg(decoder.ps, search, grammar) < 0;
    // The live pass reads the words of its path from the text.
    if (!failed && decoder.use != Model::Live) {
        std::erase_if(silent, [&](int32 word) { return endingWords.count(word) > 0; });
        MarkAsSilence(grammar, silent);
    }
    fsg_model_free(grammar);
    if (failed)
        Fail("The decoder refuses the network", HapiErrorDecoder);
}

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
std::optional<Recogniser::FreePhones> Recogniser::FreePhoneScores(Decoder& decoder, const Cepstra& cepstra)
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

void Recogniser::StartLivePass(Decoder& live)
{
    SetMean(live, sessionMean_);
    // The partial results, too, start the front end's noise estimate afresh.
    if (ps_set_search(live.ps, GrammarSearch) < 0 || ps_start_stream(live.ps) < 0 || ps_start_utt(live.ps) < 0)
        Fail("The decoder cannot start", HapiErrorDecoder);
    livePass_ = &live;
}

void Recogniser::FeedLive(const Frame& frame)
{
    if (livePass_)
        ps_process_raw(livePass_->ps, frame.samples, Coder::FrameSamples, FALSE, FALSE);
}

void Recogniser::EndLivePass()
{
    if (Decoder* live = std::exchange(livePass_, nullptr))
        ps_end_utt(live->ps);
}

std::string Recogniser::LiveTrace(const Decoder& live, const Network& network)
{
    int32 score = 0;
    const char* hypothesis = ps_get_hyp(live.ps, &score);
    std::string text;
    if (!hypothesis)
        return text;
    std::istringstream words(hypothesis);
    int previous = -1;
    for (std::string word; words >> word;) {
        const int slot = network.SlotOf(word);
        if (slot < 0)
            continue;
        const Network::Slot& found = network.Slots()[size_t(slot)];
        if (network.BeginsWord(previous, slot)) {
            const std::string& outSym = network.Instances()[size_t(found.instance)].outSym;
            if (Visible(outSym))
                text += (text.empty() ? "" : " ") + outSym;
        }
        previous = slot;
    }
    return text;
}

namespace {

// The senone scores that the first pass over an utterance leaves for the passes after it. The folder holds one
// utterance's at a time: it is emptied before the first pass and once all are done.
class SavedScores
{
public:
    explicit SavedScores(const ScoreFolder* folder) : folder_(folder)
    {
        if (folder_ && !folder_->Clear())
            Fail("The folder for the utterance's senone scores is not the library's own any more", HapiErrorDecoder);
    }
    ~SavedScores()
    {
        if (file_)
            std::fclose(file_);
        if (folder_)
            folder_->Clear();
    }
    SavedScores(const SavedScores&) = delete;
    SavedScores& operator=(const SavedScores&) = delete;

    // Those of the pass that ended last; none without a folder.
    void TakeLast()
    {
        if (!folder_)
            return;
        file_ = folder_->OpenLast();
        if (!file_)
            Fail("The decoder left no senone scores", HapiErrorDecoder);
    }
    std::FILE* File() const { return file_; }

private:
    const ScoreFolder* folder_;
    std::FILE* file_ = nullptr;
};

} // namespace

void Recogniser::Finish(Decoder& decoder, const Network& network, const std::vector<int16_t>& samples, Result& result)
{
    const Cepstra cepstra = Features(decoder, samples);
    SavedScores scores(decoder.scores.get());
    // The free phones first: their search reaches every model that a network's can reach in the same frame, so the
    // scores that it leaves serve the network's passes, measured from the same best senone in each frame.
    std::optional<FreePhones> free = FreePhoneScores(decoder, cepstra);
    Decoder* again = againDecoder_ ? &**againDecoder_ : &decoder;
    if (free) {
        scores.TakeLast();
    } else {
        again = &PlainDecoder(network);
        free = FreePhoneScores(*again, cepstra);
    }
    // A decoder that writes no senone scores needs no room for them.
    if (!free)
        Fail("The decoder cannot score free phones", HapiErrorDecoder);
    std::vector<Segment> path;
    const bool complete = HearNetwork(*again, network, cepstra, scores.File(), path);
    if (complete)
        HearAgainChargingLoops(*again, network, cepstra, scores.File(), path);
    sessionMean_ = cepstra.mean;
    result.Clear();
    if (complete || Settings().forceOut)
        BuildResult(decoder, network, path, complete, *free, result);
}

// A decoder that writes no senone scores, with this utterance's searches.
Decoder& Recogniser::PlainDecoder(const Network& network)
{
    if (!plainDecoder_)
        plainDecoder_.emplace(model_->Borrow(Model::Plain));
    // Its path may break off.
    UseNetwork(**plainDecoder_, network, true, 0);
    SetUpFreePhones(**plainDecoder_);
    return **plainDecoder_;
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
                             std::vector<Segment>& path)
{
    Decoder* decoder = &again;
    if (scores) {
        if (HearScoresAgain(again, GrammarSearch, network, cepstra, scores, path))
            return true;
        // The beam measures a path against the best one in the same frame, not against what it has yet to explain:
        // a path that reaches the end may have fallen far behind one that later could not. Where none reached it,
        // the utterance is heard again keeping every path.
        if (NetworkBeam() > 0) {
            SetGrammar(again, EveryPathSearch, network, network.Searched(), 0);
            if (HearScoresAgain(again, EveryPathSearch, network, cepstra, scores, path))
                return true;
        }
        if (!Settings().forceOut)
            return false;
        // Not on the decoder that reads the scores back, nor on the one that writes them beside those read.
        decoder = &PlainDecoder(network);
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
        if (Visible(network.Instances()[size_t(found.instance)].outSym))
            heard.words += network.BeginsWord(previous, slot) ? 1 : 0;
        else
            heard.freePhones = heard.freePhones || found.modelPhone != silencePhone_;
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
    int previous_ = -1;                                         // the slot of the last phone
    int lastSlot_ = -1;
    double endMs_ = 0;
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
    double utterance = 0;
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
            utterance += pooled[w];
            ++spoken;
        }
    }
    utterance = spoken > 0 ? utterance / spoken : 0;
    for (size_t w = 0; w < result_.words.size(); ++w)
        result_.words[w].score = std::isnan(pooled[w]) ? 0.0f : float(scoring_.WordScore(pooled[w], utterance));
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

// What Listen took of the audio: the frames from a little before the speech began, with their levels.
struct Recogniser::Utterance
{
    std::vector<int16_t> samples;
    std::vector<double> levels;
    int64_t firstFrame = 0;
    bool speaking = false;
    bool abandoned = false; // the callback ended the recognition
};

int Recogniser::Recognise(const Network& network, Coder& coder, Result* final, int interval, Result* partial,
                          HapiRecCallback callback)
{
    if (!decoder_)
        Fail("The recogniser is not initialised");
    Decoder& decoder = **decoder_;
    const Settings settings;
    if (coder.Session() != session_) {
        session_ = coder.Session();
        sessionMean_ = decoder.initialMean;
    }
    Decoder* live = SetUpSearches(decoder, network, partial && callback);
    // A pass that ends in a failure must not leave the live decoder inside an utterance: neither this recogniser
    // nor the next one to borrow that decoder could start another.
    struct EndLive
    {
        Recogniser& recogniser;
        ~EndLive() { recogniser.EndLivePass(); }
    } endLive{*this};
    Utterance heard = Listen(network, coder, live, interval, partial, callback);
    EndLivePass();
    if (!heard.speaking)
        return 0;
    const auto [first, last] = SpeechSpan(heard.levels, settings);
    std::vector<int16_t>& utterance = heard.samples;
    utterance.erase(utterance.begin() + ptrdiff_t(last + 1) * Coder::FrameSamples, utterance.end());
    utterance.erase(utterance.begin(), utterance.begin() + ptrdiff_t(first) * Coder::FrameSamples);
    coder.CloseUtterance(heard.firstFrame + first, heard.firstFrame + last);
    if (heard.abandoned || !final)
        return 0;
    if (Voiced(utterance, settings.voicedFrames))
        Finish(decoder, network, utterance, *final);
    else
        final->Clear();
    if (callback)
        callback(reinterpret_cast<HapiRes>(final));
    return 0;
}

// Answers the live decoder, or null without partial results.
Decoder* Recogniser::SetUpSearches(Decoder& decoder, const Network& network, bool partials)
{
    // The decoder's searches do not come back clean from an utterance: a second one on the same search scores
    // far worse. So each utterance gets new ones.
    // Only a pass from senone scores that were left reports no path that broke off: with none left, the decoder's
    // one pass may have to.
    UseNetwork(againDecoder_ ? **againDecoder_ : decoder, network, !againDecoder_, againDecoder_ ? NetworkBeam() : 0);
    SetUpFreePhones(decoder);
    // Partial results come from a decoder of their own: one that has decoded live scores every utterance after
    // that worse, as if it too were decoded live.
    if (!partials)
        return nullptr;
    if (!liveDecoder_)
        liveDecoder_.emplace(model_->Borrow(Model::Live));
    Decoder* live = &**liveDecoder_;
    UseNetwork(*live, network, true, 0);
    return live;
}

// Waits for speech, then takes frames until the speaker has been quiet long enough, reporting partial results.
Recogniser::Utterance Recogniser::Listen(const Network& network, Coder& coder, Decoder* live, int interval,
                                         Result* partial, HapiRecCallback callback)
{
    const Settings settings;
    Utterance heard;
    std::deque<Frame> preRoll;
    int loudRun = 0, quietRun = 0, sinceTrace = 0;
    std::string lastTrace;
    const auto take = [&](const Frame& frame) {
        heard.samples.insert(heard.samples.end(), frame.samples, frame.samples + Coder::FrameSamples);
        heard.levels.push_back(frame.level);
        FeedLive(frame);
    };
    Frame frame;
    while (coder.NextFrame(frame)) {
        const bool loud = frame.level > settings.speechLevel;
        if (!heard.speaking) {
            preRoll.push_back(frame);
            if (preRoll.size() > Coder::PreRollFrames)
                preRoll.pop_front();
            loudRun = loud ? loudRun + 1 : 0;
            if (settings.silenceDetection && loudRun < settings.speechFrames)
                continue;
            heard.speaking = true;
            heard.firstFrame = preRoll.front().index;
            coder.OpenUtterance(heard.firstFrame);
            if (live)
                StartLivePass(*live);
            for (const Frame& early : preRoll)
                take(early);
            preRoll.clear();
            continue;
        }
        take(frame);
        quietRun = loud ? 0 : quietRun + 1;
        if (livePass_ && ++sinceTrace >= std::max(1, interval)) {
            sinceTrace = 0;
            partial->Clear();
            partial->trace = LiveTrace(*livePass_, network);
            if (partial->trace != lastTrace) {
                lastTrace = partial->trace;
                if (callback(reinterpret_cast<HapiRes>(partial)) == -1) {
                    heard.abandoned = true;
                    break;
                }
            }
        }
        if ((settings.silenceDetection && quietRun >= settings.silentFrames) ||
            int(heard.samples.size() / Coder::FrameSamples) >= settings.maxFrames)
            break;
    }
    return heard;
}

} // namespace hapi
