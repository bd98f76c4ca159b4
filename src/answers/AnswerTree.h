// An answer as the matcher walks it: a sequence of words, punctuation and groups, where a group is an optional part or
// a choice between sequences. The tree never changes; what a check has chosen in it is held by TGroupChoices.
#pragma once

#include "answers/Alternative.h"

#include <deque>

// The fewest and the most words that some part of an answer can have.
struct TWordCounts
{
    int Smallest = 0;
    int Largest = 0;
};

struct TRTAnsEntry;

struct TEntrySequence
{
    const TRTAnsEntry* Head = nullptr;
    const TRTAnsEntry* Group = nullptr; // null for the top sequence
    TWordCounts Counts;
    bool AllOptional = true;
    bool KnownWrong = false;

    // A way through its group that a sentence may take without typing a word: none, or only punctuation.
    bool IsRightWithoutWords() const { return Counts.Smallest == 0 && !KnownWrong; }
};

struct TRTAnsEntry
{
    const TEntrySequence* Sequence = nullptr;
    const TRTAnsEntry* Next = nullptr; // in its sequence
    TWordCounts Counts;

    // For a word or punctuation token.
    const TRTWordRec* Word = nullptr;
    TTokenFlags Flags;
    const TRTClEntry* Alternative = nullptr;
    int ReadingOrder = 0;
    int WordIndex = -1; // in the phonetic index
    bool Spaced = false;

    // For a group.
    std::vector<const TEntrySequence*> Children;
    const TEntrySequence* FirstRightChild = nullptr;
    bool Optional = false;
    int GroupIndex = -1;

    bool IsGroup() const { return Word == nullptr; }
    bool IsCountable() const { return Word && !Flags.HasAny({TokenFlag::Punctuation, TokenFlag::DisplayOnly}); }
};

// The next of its sequence, else the next behind its group; null at the end of the answer.
const TRTAnsEntry* NextEntryInReading(const TRTAnsEntry& entry);

class TKorrAnswer
{
public:
    static constexpr std::size_t MaxWords = 256;

    // Throws EParserError for too many words.
    TKorrAnswer(std::string fid, std::vector<TRTCLuster> clusters);
    TKorrAnswer(const TKorrAnswer&) = delete;
    TKorrAnswer& operator=(const TKorrAnswer&) = delete;

    // Makes it a known wrong answer, and is the key of the text that explains why.
    const std::string& FID() const { return fid_; }
    const TEntrySequence& Root() const { return sequences_.front(); }
    // The countable words by Soundex key, then in reading order.
    const std::vector<const TRTAnsEntry*>& PhoneticIndex() const { return phoneticIndex_; }
    int GroupCount() const { return groupCount_; }

private:
    class TBuilder;

    std::string fid_;
    std::vector<TRTCLuster> clusters_;
    std::deque<TEntrySequence> sequences_;
    std::deque<TRTAnsEntry> entries_;
    std::vector<const TRTAnsEntry*> phoneticIndex_;
    int groupCount_ = 0;
};

// The branch that each group of an answer has taken. All start undecided.
class TGroupChoices
{
public:
    explicit TGroupChoices(const TKorrAnswer& answer) : chosen_(answer.GroupCount()) {}

    const TEntrySequence* Chosen(const TRTAnsEntry& group) const { return chosen_[group.GroupIndex]; }
    // Decides the groups around the branch for it, whatever they had chosen.
    void MarkBranch(const TEntrySequence& branch);

    // Whether no group around it has taken another branch.
    bool IsEntryAvailable(const TRTAnsEntry& entry) const;
    // Decides the undecided groups around an available word and returns their number. The counts of the words that
    // remain follow those choices, and lose the word itself.
    int ChooseEntryBranches(const TRTAnsEntry& entry, TWordCounts& remaining);
    void UndoEntryChoices(const TRTAnsEntry& entry, int groups);

private:
    std::vector<const TEntrySequence*> chosen_;
};
