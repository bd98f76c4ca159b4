#include "hapi/Network.h"

#include "hapi/Config.h"
#include "hapi/Lattice.h"
#include "hapi/Model.h"
#include "hapi/Status.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace hapi {

namespace {

std::atomic<uint64_t> nextId{1};

} // namespace

Network::Network(const Model& model, const Dictionary& dictionary, const Lattice& lattice)
    : id_(nextId++), languageScale_(Config::Instance().Number("LMSCALE", 18)),
      wordPenalty_(Config::Instance().Number("WORDPEN", -5)), loopPenalty_(model.Scores().loopPhonePenalty),
      loopEntryPenalty_(model.Scores().loopEntryPenalty), phoneCount_(model.Phones().Count())
{
    if (!lattice.Finalised())
        Fail("The lattice \"" + lattice.Name() + "\" is not finalised");
    if (&lattice.Words() != &dictionary)
        Fail("The lattice \"" + lattice.Name() + "\" belongs to another dictionary");
    if (languageScale_ <= 0)
        Fail("LMSCALE must be positive", HapiErrorConfig);
    std::tie(start_, final_) = Expand(model, dictionary, lattice, 0);
    CheckReachable();
    searched_ = Folded(true, false);
    apart_ = Folded(false, false);
    charged_ = Folded(true, true);
}

Network::Graph Network::Folded(bool sharingFirstPhones, bool chargingLoops) const
{
    std::vector<Transition> transitions = transitions_;
    if (!chargingLoops)
        for (Transition& t : transitions)
            t.loopEntry = false;
    // Where each state's one way on leads, if that is all it has: a null transition that costs nothing.
    std::vector<int> outgoing(static_cast<size_t>(states_), 0), onward(static_cast<size_t>(states_), -1);
    for (const Transition& t : transitions)
        if (t.slot >= 0 || t.from != t.to) {
            ++outgoing[size_t(t.from)];
            onward[size_t(t.from)] = t.slot < 0 && t.logp == 0 && !t.loopEntry ? t.to : -1;
        }
    // The state each one is folded into, following chains; a ring of such states keeps its last one.
    std::vector<int> into(static_cast<size_t>(states_), -1), seenFrom(static_cast<size_t>(states_), -1);
    std::vector<int> chain;
    for (int state = 0; state < states_; ++state) {
        chain.clear();
        int at = state;
        while (into[size_t(at)] < 0 && at != final_ && outgoing[size_t(at)] == 1 && onward[size_t(at)] >= 0 &&
               seenFrom[size_t(at)] != state) {
            chain.push_back(at);
            seenFrom[size_t(at)] = state;
            at = onward[size_t(at)];
        }
        const int target = into[size_t(at)] >= 0 ? into[size_t(at)] : at;
        for (const int folded : chain)
            into[size_t(folded)] = target;
        into[size_t(at)] = target;
    }
    // The states that remain, numbered afresh.
    Graph graph;
    std::vector<int> number(static_cast<size_t>(states_), -1);
    for (int state = 0; state < states_; ++state)
        if (into[size_t(state)] == state)
            number[size_t(state)] = graph.states++;
    const auto renumber = [&](int state) { return number[size_t(into[size_t(state)])]; };
    graph.start = renumber(start_);
    graph.final = renumber(final_);
    for (Transition t : transitions) {
        t.from = renumber(t.from);
        t.to = renumber(t.to);
        if (t.slot >= 0 || t.from != t.to)
            graph.transitions.push_back(t);
    }
    for (const int state : wordStarts_)
        if (std::find(graph.wordStarts.begin(), graph.wordStarts.end(), renumber(state)) == graph.wordStarts.end())
            graph.wordStarts.push_back(renumber(state));
    while (FoldBack(graph)) {
    }
    MergeAlike(graph, sharingFirstPhones);
    if (ChargeOnEntry(graph))
        while (FoldForward(graph)) {
        }
    MergeFollowing(graph);
    DropPausesPassedOn(graph);
    return graph;
}

// A pause at a state that leads on through null transitions alone is the same as one where they lead, if each state
// that they end in has a pause of its own: the silence then costs the same after them as before them. The decoder
// adds up the costs of a run of null transitions before it rounds them, so it is where the run ends, at a state
// with a phone after it or at the final state, that the pause must be. The decoder's history of the state without
// the pause is then that much smaller.
void Network::DropPausesPassedOn(Graph& graph)
{
    const size_t count = size_t(graph.states);
    std::vector<std::vector<int>> nulls(count);
    std::vector<bool> phones(count, false), pause(count, false);
    for (const Transition& t : graph.transitions)
        if (t.slot >= 0)
            phones[size_t(t.from)] = true;
        else if (t.from != t.to)
            nulls[size_t(t.from)].push_back(t.to);
    for (const int state : graph.wordStarts)
        pause[size_t(state)] = true;
    const auto passedOn = [&](int from) {
        if (from == graph.final || phones[size_t(from)] || nulls[size_t(from)].empty())
            return false;
        std::vector<bool> seen(count, false);
        std::vector<int> stack{from};
        seen[size_t(from)] = true;
        while (!stack.empty()) {
            const int state = stack.back();
            stack.pop_back();
            if ((phones[size_t(state)] || state == graph.final) && !pause[size_t(state)])
                return false;
            for (const int to : nulls[size_t(state)])
                if (!seen[size_t(to)]) {
                    seen[size_t(to)] = true;
                    stack.push_back(to);
                }
        }
        return true;
    };
    std::erase_if(graph.wordStarts, passedOn);
}

// The phones of the word that holds the slot, each followed by a blank.
std::string Network::WordPhones(size_t slot) const
{
    const int instance = slots_[slot].instance;
    std::string phones;
    for (size_t other = slot - size_t(slots_[slot].phoneIndex);
         other < slots_.size() && slots_[other].instance == instance; ++other)
        phones += std::to_string(slots_[other].phone) + " ";
    return phones;
}

// What each transition is, as a number: null and its cost (and whether it enters a loop), or the phone of a word and
// its cost.
std::vector<int> Network::Kinds(const Graph& graph) const
{
    using Key = std::tuple<int, std::string, int, int, std::string, double, bool, double>;
    std::map<Key, int> kinds;
    std::vector<int> kind(graph.transitions.size());
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        const Transition& t = graph.transitions[i];
        Key key{-1, "", -1, -1, "", t.logp, t.loopEntry, t.moved};
        if (t.slot >= 0) {
            const Slot& slot = slots_[size_t(t.slot)];
            const WordInstance& instance = instances_[size_t(slot.instance)];
            const std::string phones = WordPhones(size_t(t.slot));
            key = {instance.word, instance.outSym, slot.phoneIndex, slot.phone, phones, t.logp, false, t.moved};
        }
        kind[i] = kinds.emplace(key, int(kinds.size())).first->second;
    }
    return kind;
}

// A cost that every path through a part of the network pays on its way out, such as the voice commands' cost of
// leaving, is charged instead on the phones that lead into that part: each path still pays it once. The garbage
// after the commands then leads to the end as the garbage after the sentence does, and the two merge
// (MergeFollowing). The search adds up the costs of a run of null transitions before it rounds them, so a cost is
// moved only from a null transition whose neighbouring null transitions cost nothing, and only onto phones.
bool Network::ChargeOnEntry(Graph& graph)
{
    const size_t count = size_t(graph.states);
    std::vector<std::vector<size_t>> in(count), out(count);
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        in[size_t(graph.transitions[i].to)].push_back(i);
        out[size_t(graph.transitions[i].from)].push_back(i);
    }
    const auto costs = [](const Transition& t) { return t.logp != 0 || t.loopEntry || t.moved != 0; };
    // The states from which a state is reached (backwards) or which it reaches, over null transitions alone, or over
    // all transitions but one; false when a null transition on the way costs something.
    const auto reach = [&](int from, bool backwards, bool nullsAlone, size_t skipped, std::vector<bool>& seen) {
        seen.assign(count, false);
        seen[size_t(from)] = true;
        std::vector<int> stack{from};
        while (!stack.empty()) {
            const int state = stack.back();
            stack.pop_back();
            for (const size_t i : backwards ? in[size_t(state)] : out[size_t(state)]) {
                const Transition& t = graph.transitions[i];
                if (i == skipped || (nullsAlone && t.slot >= 0))
                    continue;
                if (nullsAlone && costs(t))
                    return false;
                const int next = backwards ? t.from : t.to;
                if (!seen[size_t(next)]) {
                    seen[size_t(next)] = true;
                    stack.push_back(next);
                }
            }
        }
        return true;
    };
    bool charged = false;
    std::vector<bool> around, inside, nulls;
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        const Transition t = graph.transitions[i];
        if (t.slot >= 0 || t.logp == 0 || t.loopEntry || t.moved != 0 || t.from == graph.start ||
            out[size_t(t.from)].size() != 1)
            continue;
        if (!reach(t.from, true, true, i, nulls) || !reach(t.to, false, true, i, nulls))
            continue;
        // The part: the states that reach its way out, and reach the final state through it alone.
        reach(graph.final, true, false, i, around);
        inside.assign(count, false);
        std::vector<int> stack{t.from};
        inside[size_t(t.from)] = true;
        while (!stack.empty()) {
            const int state = stack.back();
            stack.pop_back();
            for (const size_t j : in[size_t(state)]) {
                const int from = graph.transitions[j].from;
                if (!around[size_t(from)] && !inside[size_t(from)]) {
                    inside[size_t(from)] = true;
                    stack.push_back(from);
                }
            }
        }
        if (inside[size_t(graph.start)])
            continue;
        std::vector<size_t> entries;
        bool phones = true;
        for (size_t j = 0; j < graph.transitions.size(); ++j) {
            const Transition& entry = graph.transitions[j];
            if (inside[size_t(entry.to)] && !inside[size_t(entry.from)]) {
                entries.push_back(j);
                phones = phones && entry.slot >= 0 && entry.moved == 0;
            }
        }
        if (!phones || entries.empty())
            continue;
        for (const size_t j : entries)
            graph.transitions[j].moved = t.logp;
        graph.transitions[i].logp = 0;
        charged = true;
    }
    return charged;
}

// Folds each state that only leads on through one free null transition into the state it leads to, as Folded does
// before costs are moved. A state where a pause may fall keeps it, unless the state it leads to has one too.
bool Network::FoldForward(Graph& graph)
{
    const size_t count = size_t(graph.states);
    std::vector<int> outgoing(count, 0), onward(count, -1);
    for (const Transition& t : graph.transitions) {
        ++outgoing[size_t(t.from)];
        onward[size_t(t.from)] = t.slot < 0 && t.logp == 0 && !t.loopEntry && t.moved == 0 ? t.to : -1;
    }
    std::vector<bool> pause(count, false);
    for (const int state : graph.wordStarts)
        pause[size_t(state)] = true;
    std::vector<int> into(count);
    for (size_t state = 0; state < count; ++state)
        into[state] = int(state);
    bool folded = false;
    for (size_t state = 0; state < count; ++state) {
        const int to = onward[state];
        if (outgoing[state] != 1 || to < 0 || to == int(state) || int(state) == graph.start ||
            int(state) == graph.final || (pause[state] && !pause[size_t(to)]) || into[size_t(to)] != to)
            continue;
        into[state] = to;
        folded = true;
    }
    if (!folded)
        return false;
    Renumber(graph, into, pause);
    return true;
}

// Sorts the states into classes of states that lead on alike (Following: through transitions of the same kinds to
// the same classes) or are reached alike (Reached: from the same classes). It starts from the start, the final
// state, and the states where a pause may fall or not, and splits until no class splits further; groups is the
// number of classes.
std::vector<int> Network::AlikeStates(const Graph& graph, const std::vector<int>& kind, const std::vector<bool>& pause,
                                      Direction direction, size_t& groups)
{
    const size_t count = size_t(graph.states);
    std::vector<int> group(count);
    for (size_t state = 0; state < count; ++state)
        group[state] = int(state) == graph.start ? 0 : int(state) == graph.final ? 1 : pause[state] ? 2 : 3;
    std::vector<std::vector<std::pair<int, int>>> neighbours(count); // kind, the state on the other side
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        const Transition& t = graph.transitions[i];
        if (direction == Direction::Following)
            neighbours[size_t(t.from)].push_back({kind[i], t.to});
        else
            neighbours[size_t(t.to)].push_back({kind[i], t.from});
    }
    groups = 0;
    for (;;) {
        std::map<std::vector<int>, int> classes;
        std::vector<int> next(count);
        for (size_t state = 0; state < count; ++state) {
            std::vector<std::pair<int, int>> ways;
            for (const auto& [how, other] : neighbours[state])
                ways.push_back({how, group[size_t(other)]});
            std::sort(ways.begin(), ways.end());
            ways.erase(std::unique(ways.begin(), ways.end()), ways.end());
            std::vector<int> signature{group[state]};
            for (const auto& [how, other] : ways)
                signature.insert(signature.end(), {how, other});
            next[state] = classes.emplace(signature, int(classes.size())).first->second;
        }
        group = std::move(next);
        if (classes.size() == groups)
            break;
        groups = classes.size();
    }
    return group;
}

// Merges the states that lead on in the same ways: to the same states, through the same phones of the same words at
// the same costs. The garbage after a sentence and after the voice commands then becomes one, as do the last words
// that several sentences share. Every path keeps its phones and costs, and which of the copies a phone is reported
// from makes no difference to the result.
void Network::MergeFollowing(Graph& graph) const
{
    const size_t count = size_t(graph.states);
    const std::vector<int> kind = Kinds(graph);
    std::vector<bool> pause(count, false);
    for (const int state : graph.wordStarts)
        pause[size_t(state)] = true;
    size_t groups = 0;
    const std::vector<int> group = AlikeStates(graph, kind, pause, Direction::Following, groups);
    if (groups == count)
        return;
    std::vector<int> first(groups, -1), into(count);
    for (size_t state = 0; state < count; ++state) {
        if (first[size_t(group[state])] < 0)
            first[size_t(group[state])] = int(state);
        into[state] = first[size_t(group[state])];
    }
    Renumber(graph, into, pause);
    // Merged copies leave the same transition twice.
    std::set<std::tuple<int, int, int>> seen;
    const std::vector<int> kinds = Kinds(graph);
    std::vector<Transition> transitions;
    for (size_t i = 0; i < graph.transitions.size(); ++i)
        if (seen.insert({graph.transitions[i].from, graph.transitions[i].to, kinds[i]}).second)
            transitions.push_back(graph.transitions[i]);
    graph.transitions = std::move(transitions);
}

// Renumbers the states that are folded into themselves; a state folded into one that was itself folded goes where
// that one went, and a pause moves with its state.
void Network::Renumber(Graph& graph, const std::vector<int>& folding, const std::vector<bool>& pause)
{
    const size_t count = size_t(graph.states);
    std::vector<int> into = folding;
    for (size_t state = 0; state < count; ++state)
        while (into[size_t(into[state])] != into[state])
            into[state] = into[size_t(into[state])];
    std::vector<int> number(count, -1);
    int states = 0;
    for (size_t state = 0; state < count; ++state)
        if (into[state] == int(state))
            number[state] = states++;
    const auto renumber = [&](int state) { return number[size_t(into[size_t(state)])]; };
    std::vector<Transition> transitions;
    for (Transition t : graph.transitions) {
        t.from = renumber(t.from);
        t.to = renumber(t.to);
        if (t.slot >= 0 || t.from != t.to)
            transitions.push_back(t);
    }
    std::vector<int> wordStarts;
    for (size_t state = 0; state < count; ++state)
        if (pause[state] && std::find(wordStarts.begin(), wordStarts.end(), renumber(int(state))) == wordStarts.end())
            wordStarts.push_back(renumber(int(state)));
    graph.states = states;
    graph.start = renumber(graph.start);
    graph.final = renumber(graph.final);
    graph.transitions = std::move(transitions);
    graph.wordStarts = std::move(wordStarts);
}

// Merges the states that are reached in the same ways: from the same states, through the same phones of the same
// words at the same costs. Lattices copied in beside each other at the same place, as the garbage before a sentence
// and before the voice commands' activator, then become one, and the decoder searches them once. Every path keeps
// its phones and costs, and which of the copies a phone is reported from makes no difference to the result.
// Sharing first phones, the first phone of a word of several phones counts as that phone alone, whatever the word:
// the words that begin with it at the same cost from the same state share it, and the phone after it tells which
// word was heard (WordSlot).
void Network::MergeAlike(Graph& graph, bool sharingFirstPhones) const
{
    const size_t count = size_t(graph.states);
    // What a transition is, as a number: null and its cost (and whether it enters a loop), or the phone of a word and
    // its cost.
    std::map<std::tuple<int, std::string, int, int, std::string, double, bool>, int> kinds;
    std::vector<int> kind(graph.transitions.size());
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        const Transition& t = graph.transitions[i];
        std::tuple<int, std::string, int, int, std::string, double, bool> key{-1, "", -1, -1, "", t.logp, t.loopEntry};
        if (t.slot >= 0) {
            const Slot& slot = slots_[size_t(t.slot)];
            const WordInstance& instance = instances_[size_t(slot.instance)];
            const std::string phones = WordPhones(size_t(t.slot));
            key = {instance.word, instance.outSym, slot.phoneIndex, slot.phone, phones, t.logp, false};
            if (sharingFirstPhones && slot.phoneIndex == 0 && instance.phoneCount > 1)
                key = {-1, "", 0, slot.phone, "", t.logp, false};
        }
        kind[i] = kinds.emplace(key, int(kinds.size())).first->second;
    }
    std::vector<bool> pause(count, false);
    for (const int state : graph.wordStarts)
        pause[size_t(state)] = true;
    size_t groups = 0;
    const std::vector<int> group = AlikeStates(graph, kind, pause, Direction::Reached, groups);
    if (groups == count)
        return;
    // Each class becomes the first of its states, in their order.
    std::vector<int> number(groups, -1);
    int states = 0;
    for (size_t state = 0; state < count; ++state)
        if (number[size_t(group[state])] < 0)
            number[size_t(group[state])] = states++;
    const auto renumber = [&](int state) { return number[size_t(group[size_t(state)])]; };
    std::set<std::tuple<int, int, int>> seen;
    std::vector<Transition> transitions;
    for (size_t i = 0; i < graph.transitions.size(); ++i) {
        Transition t = graph.transitions[i];
        t.from = renumber(t.from);
        t.to = renumber(t.to);
        if ((t.slot >= 0 || t.from != t.to) && seen.insert({t.from, t.to, kind[i]}).second)
            transitions.push_back(t);
    }
    std::vector<int> wordStarts;
    for (const int state : graph.wordStarts)
        if (std::find(wordStarts.begin(), wordStarts.end(), renumber(state)) == wordStarts.end())
            wordStarts.push_back(renumber(state));
    graph.states = states;
    graph.start = renumber(graph.start);
    graph.final = renumber(graph.final);
    graph.transitions = std::move(transitions);
    graph.wordStarts = std::move(wordStarts);
}

// Folds each state that is reached only through a free null transition back into the state it is reached from, as
// the first words of many alternatives behind one state: the decoder then keeps the history entries of that state
// alone. A pause may fall where a word begins; a state that leads on only through null transitions to such states
// may take it itself.
bool Network::FoldBack(Graph& graph)
{
    const size_t count = size_t(graph.states);
    std::vector<int> incoming(count, 0);
    std::vector<const Transition*> only(count, nullptr);
    std::vector<std::vector<const Transition*>> outgoing(count);
    for (const Transition& t : graph.transitions) {
        ++incoming[size_t(t.to)];
        only[size_t(t.to)] = &t;
        outgoing[size_t(t.from)].push_back(&t);
    }
    std::vector<bool> pause(count, false);
    for (const int state : graph.wordStarts)
        pause[size_t(state)] = true;
    const auto foldable = [&](const Transition* t) {
        const int to = t->to;
        return t->slot < 0 && t->logp == 0 && !t->loopEntry && t->from != to && incoming[size_t(to)] == 1 &&
               to != graph.start && to != graph.final && only[size_t(to)] == t;
    };
    std::vector<int> into(count);
    for (size_t state = 0; state < count; ++state)
        into[state] = int(state);
    bool folded = false;
    for (size_t from = 0; from < count; ++from) {
        if (into[from] != int(from))
            continue;
        // A pause before a null transition is the same as one after it.
        bool allPausing = !outgoing[from].empty();
        for (const Transition* t : outgoing[from])
            allPausing = allPausing && t->slot < 0 && pause[size_t(t->to)];
        for (const Transition* t : outgoing[from]) {
            const size_t to = size_t(t->to);
            if (!foldable(t) || into[to] != int(to))
                continue;
            if (pause[to] && !pause[from] && !allPausing)
                continue;
            into[to] = int(from);
            folded = true;
        }
        if (allPausing && folded)
            pause[from] = true;
    }
    if (!folded)
        return false;
    Renumber(graph, into, pause);
    return true;
}

} // namespace hapi
