#include "hapi/Recogniser.h"

#include "hapi/Audio.h"
#include "hapi/RecogniserParts.h"
#include "hapi/Status.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <utility>

#include <pocketsphinx.h>

#include <ckd_alloc.h>

namespace hapi {

namespace {

constexpr int PostRollFrames = 30;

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

} // namespace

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

// The searches of the passes over a whole utterance that the decoder given starts.
void Recogniser::SetUpSearches(Decoder& whole, const Network& network)
{
    UseNetwork(NetworkDecoder(whole), network, !whole.scores, whole.scores ? NetworkBeam() : 0);
    SetUpFreePhones(whole);
}

Decoder& Recogniser::NetworkDecoder(Decoder& whole)
{
    if (!whole.scores)
        return whole;
    if (!againDecoder_)
        againDecoder_.emplace(model_->Borrow(Model::Again));
    return **againDecoder_;
}

// Answers the live decoder, or null without partial results.
Decoder* Recogniser::SetUpSearches(Decoder& decoder, const Network& network, bool partials)
{
    // The decoder's searches do not come back clean from an utterance: a second one on the same search scores
    // far worse. So each utterance gets new ones.
    // Only a pass from senone scores that were left reports no path that broke off: with none left, the decoder's
    // one pass may have to.
    SetUpSearches(decoder, network);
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
