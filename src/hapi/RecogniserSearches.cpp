// The recogniser's searches: the free phones, and a network as the decoder's grammar.
#include "hapi/Recogniser.h"

#include "hapi/RecogniserParts.h"
#include "hapi/Status.h"

#include <cmath>
#include <set>

#include <pocketsphinx.h>

#include <bitvec.h>
#include <ckd_alloc.h>
#include <cmd_ln.h>
#include <fsg_model.h>

namespace hapi {

namespace {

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

} // namespace hapi
