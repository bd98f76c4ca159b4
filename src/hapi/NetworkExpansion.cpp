// A lattice unrolled into states and phone transitions, its sub-lattices copied in place and its loops entered
// fresh, and the check that the result still leads from its start to its end.
#include "hapi/Network.h"

#include "hapi/Dictionary.h"
#include "hapi/Lattice.h"
#include "hapi/Model.h"
#include "hapi/Status.h"

#include <deque>

namespace hapi {

namespace {

constexpr int MaxDepth = 16;

} // namespace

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
            const size_t firstInstance = instances_.size();
            const auto [subStart, subEnd] = Expand(model, dictionary, *node.sub, depth + 1);
            if (depth == 0 && SplicedWhole(lattice, n))
                for (size_t i = firstInstance; i < instances_.size(); ++i)
                    instances_[i].spliced = true;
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

// Whether the node leads straight from the lattice's start to its end, beside what else the lattice holds, as the
// Player's voice commands are spliced into its main network.
bool Network::SplicedWhole(const Lattice& lattice, int node)
{
    const Lattice::Node& found = lattice.NodeAt(node);
    if (found.preceding.empty() || found.following.empty())
        return false;
    for (const int arc : found.preceding)
        if (lattice.ArcAt(arc).from != lattice.Start())
            return false;
    for (const int arc : found.following)
        if (lattice.ArcAt(arc).to != lattice.End())
            return false;
    return true;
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

} // namespace hapi
