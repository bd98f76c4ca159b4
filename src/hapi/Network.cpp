#include "hapi/Network.h"

#include "hapi/Config.h"
#include "hapi/Dictionary.h"
#include "hapi/Lattice.h"
#include "hapi/Model.h"
#include "hapi/Status.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace hapi {

namespace {

std::atomic<uint64_t> nextId{1};
constexpr int MaxDepth = 16;
constexpr const char* WordDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int WordBase = 36;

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

std::pair<int, int> Network::Expand(const Model& model, const Dictionary& dictionary, const Lattice& lattice, int depth)
{
    if (depth > MaxDepth)
        Fail("The lattice \"" + lattice.Name() + "\" nests its sub-lattices too deep");
    if (!lattice.Finalised())
        Fail("The lattice \"" + lattice.Name() + "\" is not finalised");
    const size_t count = size_t(lattice.NodeCount()) + 1;
    std::vector<int> entry(count), exit(count);
    // A node in a loop is also reached fresh, before any word of its loop was passed; from there a word or
    // sub-lattice of the loop is entered through a transition that may charge the loop's entry, and leads on into
    // the loop as it is.
    std::vector<int> freshEntry(count, -1), freshExit(count, -1);
    const std::vector<int> loops = LoopsOf(lattice);
    for (int n = 1; n <= lattice.NodeCount(); ++n) {
        const Lattice::Node& node = lattice.NodeAt(n);
        const bool looped = loops[size_t(n)] >= 0;
        entry[size_t(n)] = NewState();
        exit[size_t(n)] = NewState();
        if (looped) {
            freshEntry[size_t(n)] = NewState();
            if (node.word == HapiNullWord && !node.sub) {
                freshExit[size_t(n)] = NewState();
                transitions_.push_back({freshEntry[size_t(n)], freshExit[size_t(n)], -1, 0});
            } else {
                transitions_.push_back({freshEntry[size_t(n)], entry[size_t(n)], -1, 0, true});
            }
        }
        if (node.sub) {
            const auto [subStart, subEnd] = Expand(model, dictionary, *node.sub, depth + 1);
            transitions_.push_back({entry[size_t(n)], subStart, -1, 0});
            transitions_.push_back({subEnd, exit[size_t(n)], -1, 0});
            continue;
        }
        if (node.word == HapiNullWord) {
            transitions_.push_back({entry[size_t(n)], exit[size_t(n)], -1, 0});
            continue;
        }
        const Word& word = dictionary.At(node.word);
        if (word.prons.empty())
            Fail("The word \"" + word.name + "\" has no pronunciation");
        wordStarts_.push_back(entry[size_t(n)]);
        for (const Pronunciation& pron : word.prons) {
            const int instance = int(instances_.size());
            instances_.push_back({node.word, pron.outSym, int(pron.phones.size())});
            int from = entry[size_t(n)];
            for (size_t k = 0; k < pron.phones.size(); ++k) {
                const int phone = pron.phones[k];
                if (phone > model.Phones().Count())
                    Fail("The word \"" + word.name + "\" has a phone the acoustic model lacks");
                const int slot = int(slots_.size());
                const std::string& modelPhone = model.Phones().At(phone).modelName;
                if (slotsOfPhone_.size() <= size_t(phone))
                    slotsOfPhone_.resize(size_t(phone) + 1);
                const int occurrence = int(slotsOfPhone_[size_t(phone)].size());
                slotsOfPhone_[size_t(phone)].push_back(slot);
                slots_.push_back({instance, int(k), phone, DecoderWord(occurrence, phone, model), modelPhone});
                const int to = k + 1 == pron.phones.size() ? exit[size_t(n)] : NewState();
                slotEnds_.push_back(to);
                const double penalty = (k == 0 ? wordPenalty_ : 0) + (looped ? loopPenalty_ : 0);
                transitions_.push_back({from, to, slot, penalty / languageScale_});
                from = to;
            }
        }
    }
    for (int a = 1; a <= lattice.ArcCount(); ++a) {
        const Lattice::Arc& arc = lattice.ArcAt(a);
        const size_t from = size_t(arc.from), to = size_t(arc.to);
        const bool withinLoop = loops[from] >= 0 && loops[from] == loops[to];
        const int into = loops[to] >= 0 && !withinLoop ? freshEntry[to] : entry[to];
        transitions_.push_back({exit[from], into, -1, arc.score});
        if (freshExit[from] >= 0)
            transitions_.push_back({freshExit[from], loops[to] >= 0 ? freshEntry[to] : entry[to], -1, arc.score});
    }
    const size_t start = size_t(lattice.Start()), end = size_t(lattice.End());
    if (freshExit[end] >= 0)
        transitions_.push_back({freshExit[end], exit[end], -1, 0});
    return {loops[start] >= 0 ? freshEntry[start] : entry[start], exit[end]};
}

// For each node, the number of the loop (the strongly connected part) that it lies in, -1 when it lies in none.
std::vector<int> Network::LoopsOf(const Lattice& lattice)
{
    const size_t count = size_t(lattice.NodeCount()) + 1;
    std::vector<std::vector<int>> next(count);
    for (int a = 1; a <= lattice.ArcCount(); ++a)
        next[size_t(lattice.ArcAt(a).from)].push_back(lattice.ArcAt(a).to);
    const auto reachable = [&](int from) {
        std::vector<bool> seen(count, false);
        std::vector<int> stack(next[size_t(from)]);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            if (!seen[size_t(at)]) {
                seen[size_t(at)] = true;
                stack.insert(stack.end(), next[size_t(at)].begin(), next[size_t(at)].end());
            }
        }
        return seen;
    };
    std::vector<std::vector<bool>> reaches(count);
    for (int n = 1; n <= lattice.NodeCount(); ++n)
        reaches[size_t(n)] = reachable(n);
    std::vector<int> loops(count, -1);
    int loopCount = 0;
    for (int n = 1; n <= lattice.NodeCount(); ++n) {
        if (loops[size_t(n)] >= 0 || !reaches[size_t(n)][size_t(n)])
            continue;
        for (int m = n; m <= lattice.NodeCount(); ++m)
            if (reaches[size_t(n)][size_t(m)] && reaches[size_t(m)][size_t(n)])
                loops[size_t(m)] = loopCount;
        ++loopCount;
    }
    return loops;
}

void Network::CheckReachable() const
{
    std::vector<std::vector<int>> next(static_cast<size_t>(states_));
    for (const Transition& t : transitions_)
        next[size_t(t.from)].push_back(t.to);
    std::vector<bool> seen(static_cast<size_t>(states_));
    std::deque<int> queue{start_};
    seen[size_t(start_)] = true;
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop_front();
        for (const int to : next[size_t(state)])
            if (!seen[size_t(to)]) {
                seen[size_t(to)] = true;
                queue.push_back(to);
            }
    }
    if (!seen[size_t(final_)])
        Fail("The lattice has no path from its start to its end");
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
            std::string phones;
            for (size_t other = size_t(t.slot) - size_t(slot.phoneIndex);
                 other < slots_.size() && slots_[other].instance == slot.instance; ++other)
                phones += std::to_string(slots_[other].phone) + " ";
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
            std::string phones;
            for (size_t other = size_t(t.slot) - size_t(slot.phoneIndex);
                 other < slots_.size() && slots_[other].instance == slot.instance; ++other)
                phones += std::to_string(slots_[other].phone) + " ";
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

// The decoder looks its word up by name at the end of every phone in every frame, so the name is short: "p" and the
// phone and how many of that phone come before it in the network, in one number of digits and lower case letters.
// Other networks use the same words again, so the decoder's dictionary grows no larger than the longest network.
std::string Network::DecoderWord(int occurrence, int phone, const Model& model)
{
    std::string digits;
    for (int64_t number = int64_t(occurrence) * (model.Phones().Count() + 1) + phone; number > 0; number /= WordBase)
        digits.insert(digits.begin(), WordDigits[number % WordBase]);
    return "p" + (digits.empty() ? std::string("0") : digits);
}

bool Network::BeginsWord(int previousSlot, int slot) const
{
    const Slot& now = slots_[size_t(slot)];
    if (previousSlot < 0 || now.phoneIndex == 0)
        return true;
    const Slot& before = slots_[size_t(previousSlot)];
    if (before.instance == now.instance)
        return false;
    if (now.phoneIndex != before.phoneIndex + 1)
        return true;
    const WordInstance& a = instances_[size_t(before.instance)];
    const WordInstance& b = instances_[size_t(now.instance)];
    if (a.word != b.word || a.outSym != b.outSym || a.phoneCount != b.phoneCount)
        return true;
    // A pronunciation's slots lie one after the other.
    const size_t first = size_t(previousSlot - before.phoneIndex), other = size_t(slot - now.phoneIndex);
    for (size_t k = 0; k < size_t(a.phoneCount); ++k)
        if (slots_[first + k].phone != slots_[other + k].phone)
            return true;
    return false;
}

int Network::WordSlot(int slot, int nextSlot) const
{
    if (slot < 0 || nextSlot < 0)
        return slot;
    const Slot& first = slots_[size_t(slot)];
    const Slot& next = slots_[size_t(nextSlot)];
    if (first.phoneIndex != 0 || next.phoneIndex != 1 || first.instance == next.instance)
        return slot;
    // A pronunciation's slots lie one after the other.
    const int own = nextSlot - 1;
    return slots_[size_t(own)].phone == first.phone ? own : slot;
}

int Network::SlotOf(const std::string& decoderWord) const
{
    if (decoderWord.size() < 2 || decoderWord.size() > 12 || decoderWord[0] != 'p')
        return -1;
    int64_t number = 0;
    for (size_t at = 1; at < decoderWord.size(); ++at) {
        const char* digit = std::strchr(WordDigits, decoderWord[at]);
        if (!digit || *digit == '\0')
            return -1;
        number = number * WordBase + (digit - WordDigits);
    }
    const int64_t occurrence = number / (phoneCount_ + 1), phone = number % (phoneCount_ + 1);
    if (size_t(phone) >= slotsOfPhone_.size() || occurrence >= int64_t(slotsOfPhone_[size_t(phone)].size()))
        return -1;
    const int slot = slotsOfPhone_[size_t(phone)][size_t(occurrence)];
    return slots_[size_t(slot)].decoderWord == decoderWord ? slot : -1;
}

std::vector<int> Network::RestOfWay(int state) const
{
    // Fewest phones first: a breadth-first search where a null transition costs nothing.
    std::vector<std::vector<const Transition*>> next(static_cast<size_t>(states_));
    for (const Transition& t : transitions_)
        next[size_t(t.from)].push_back(&t);
    std::vector<int> cost(static_cast<size_t>(states_), std::numeric_limits<int>::max());
    std::vector<const Transition*> via(static_cast<size_t>(states_), nullptr);
    std::deque<int> queue{state};
    cost[size_t(state)] = 0;
    while (!queue.empty()) {
        const int from = queue.front();
        queue.pop_front();
        for (const Transition* t : next[size_t(from)]) {
            const int step = t->slot < 0 ? 0 : 1;
            if (cost[size_t(from)] + step < cost[size_t(t->to)]) {
                cost[size_t(t->to)] = cost[size_t(from)] + step;
                via[size_t(t->to)] = t;
                step == 0 ? queue.push_front(t->to) : queue.push_back(t->to);
            }
        }
    }
    std::vector<int> slots;
    for (int at = final_; at != state && via[size_t(at)]; at = via[size_t(at)]->from)
        if (via[size_t(at)]->slot >= 0)
            slots.insert(slots.begin(), via[size_t(at)]->slot);
    return slots;
}

} // namespace hapi
