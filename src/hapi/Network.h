// A finalised lattice, with its sub-lattices copied in place, unrolled into a graph of phones for the decoder.
// Every phone of every pronunciation has its own slot, so the decoder's path tells which word of which
// lattice node was heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hapi {

class Dictionary;
class Lattice;
class Model;

class Network
{
public:
    struct WordInstance
    {
        int word = 0;
        std::string outSym;
        int phoneCount = 0;
        // It lies in a lattice spliced whole into the network's own: one that leads straight from its start to its
        // end beside the rest, as the Player's voice commands do in its main network.
        bool spliced = false;
    };
    struct Slot
    {
        int instance = 0;
        int phoneIndex = 0; // within the pronunciation, from 0
        int phone = 0;      // in the phone list
        std::string decoderWord;
        std::string modelPhone;
    };
    struct Transition
    {
        int from = 0, to = 0;
        int slot = -1;   // -1: a null transition
        double logp = 0; // natural log, before the language scale
        // Into the first word of a run through a loop, charged the loop's entry (LoopEntry) where a word heard alone
        // is heard again. Only the graph of that hearing keeps such transitions apart: elsewhere they are free, and
        // fold away as other free null transitions do.
        bool loopEntry = false;
        // Natural log, before the language scale: a cost moved here from a null transition further on, which the
        // search rounds apart from this transition's own, as it rounded it there.
        double moved = 0;
    };

    // What the decoder searches: the same paths, with each state that only leads on through one free null
    // transition folded into the state it leads to. The decoder keeps a history entry for every state that a phone
    // reaches, and one for every state that it reaches from there through null transitions, for each phone that
    // can have ended there: the copied-in lattices' chains of null transitions cost more than the phones.
    struct Graph
    {
        int states = 0, start = 0, final = 0;
        std::vector<Transition> transitions;
        std::vector<int> wordStarts;
    };

    Network(const Model& model, const Dictionary& dictionary, const Lattice& lattice);

    uint64_t Id() const { return id_; }
    int Start() const { return start_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    const std::vector<WordInstance>& Instances() const { return instances_; }
    double LanguageScale() const { return languageScale_; }
    // What a search whose path reaches the final state searches: words that begin alike from the same state share
    // their first phone. A path that breaks off may end on such a phone, which stands for each of its words; the
    // searches whose broken-off path is reported take the graph where each word keeps its own.
    const Graph& Searched() const { return searched_; }
    const Graph& SearchedApart() const { return apart_; }
    // As Searched, with the transitions into each run through a loop that a search charges the loop's entry.
    const Graph& SearchedChargingLoops() const { return charged_; }
    // Natural log, before the language scale.
    double LoopEntry() const { return loopEntryPenalty_ / languageScale_; }

    // The slot of a decoder word, -1 for none of this network.
    int SlotOf(const std::string& decoderWord) const;
    // Whether a slot's phone, heard after that of another (-1 for none), begins a word. Copies of a word that the
    // search shares may hand the word on from one to the other between its phones: it goes on as one word.
    bool BeginsWord(int previousSlot, int slot) const;
    // The slot that a phone heard in the shared graph stands for, given the slot heard after it (-1 for none): the
    // first phone of the word that the next phone goes on with.
    int WordSlot(int slot, int nextSlot) const;

    // The words along the shortest way from a state to the final state, for a path that broke off there.
    std::vector<int> RestOfWay(int state) const;
    int SlotEnd(int slot) const { return slotEnds_[size_t(slot)]; }

private:
    std::pair<int, int> Expand(const Model& model, const Dictionary& dictionary, const Lattice& lattice, int depth);
    int NewState() { return states_++; }
    static std::string DecoderWord(int occurrence, int phone, const Model& model);
    void CheckReachable() const;
    Graph Folded(bool sharingFirstPhones, bool chargingLoops) const;
    static bool FoldBack(Graph& graph);
    void MergeAlike(Graph& graph, bool sharingFirstPhones) const;
    static bool ChargeOnEntry(Graph& graph);
    static bool FoldForward(Graph& graph);
    void MergeFollowing(Graph& graph) const;
    static void DropPausesPassedOn(Graph& graph);
    enum class Direction
    {
        Following,
        Reached
    };
    static std::vector<int> AlikeStates(const Graph& graph, const std::vector<int>& kind,
                                        const std::vector<bool>& pause, Direction direction, size_t& groups);
    std::vector<int> Kinds(const Graph& graph) const;
    std::string WordPhones(size_t slot) const;
    static void Renumber(Graph& graph, const std::vector<int>& into, const std::vector<bool>& pause);
    static std::vector<int> LoopsOf(const Lattice& lattice);
    static bool SplicedWhole(const Lattice& lattice, int node);

    uint64_t id_;
    int states_ = 0, start_ = 0, final_ = 0;
    double languageScale_, wordPenalty_, loopPenalty_, loopEntryPenalty_;
    int phoneCount_;
    std::vector<Transition> transitions_;
    std::vector<int> wordStarts_; // where a pause may fall
    std::vector<Slot> slots_;
    std::vector<int> slotEnds_;
    std::vector<std::vector<int>> slotsOfPhone_; // by phone, in order
    std::vector<WordInstance> instances_;
    Graph searched_, apart_, charged_;
};

} // namespace hapi
