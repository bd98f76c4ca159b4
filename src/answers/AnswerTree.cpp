#include "answers/AnswerTree.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace {

// Inside this many groups, the order of words is no longer told apart.
constexpr int UnorderedNesting = 4;

int NestingOf(const TEntrySequence& sequence)
{
    return sequence.Group ? NestingOf(*sequence.Group->Sequence) + 1 : 0;
}

void CountGroup(TRTAnsEntry& group)
{
    group.Counts = group.Children.front()->Counts;
    for (const TEntrySequence* child : group.Children) {
        group.Counts.Smallest = std::min(group.Counts.Smallest, child->Counts.Smallest);
        group.Counts.Largest = std::max(group.Counts.Largest, child->Counts.Largest);
        group.Optional |= child->AllOptional;
        if (!group.FirstRightChild && !child->KnownWrong)
            group.FirstRightChild = child;
    }
    if (group.Optional)
        group.Counts.Smallest = 0;
}

} // namespace

// Makes the entries in reading order.
class TKorrAnswer::TBuilder
{
public:
    explicit TBuilder(TKorrAnswer& answer) : answer_(answer) {}

    void BuildAnswerEntries()
    {
        TOpenSequence root{answer_.sequences_.emplace_back()};
        for (const TRTCLuster& cluster : answer_.clusters_) {
            if (cluster.size() == 1)
                AppendAlternative(root, cluster.front());
            else if (!cluster.empty())
                AppendChoice(root, cluster);
        }
        BuildPhoneticIndex();
    }

private:
    struct TOpenSequence
    {
        TEntrySequence& Sequence;
        TRTAnsEntry* Last = nullptr;
    };

    void AppendChoice(TOpenSequence& into, const TRTCLuster& cluster)
    {
        TRTAnsEntry& group = NewGroup(into);
        for (const TRTClEntry& alternative : cluster) {
            TOpenSequence child = NewChild(group, alternative);
            AppendAlternative(child, alternative);
        }
        CountGroup(group);
        if (!group.FirstRightChild)
            group.FirstRightChild = group.Children.back();
        Append(into, group);
    }

    void AppendAlternative(TOpenSequence& into, const TRTClEntry& alternative)
    {
        std::span<const TRTClEntryWord> rest = alternative.Words;
        BuildEntrySequence(into, alternative, rest, 0);
    }

    // Takes the tokens of one optional depth. A second part of the same depth is a group of its own.
    void BuildEntrySequence(TOpenSequence& into, const TRTClEntry& alternative, std::span<const TRTClEntryWord>& rest,
                            int depth)
    {
        while (!rest.empty()) {
            const TRTClEntryWord& token = rest.front();
            if (token.OptionalDepth > depth) {
                TRTAnsEntry& group = NewGroup(into);
                group.Optional = true;
                TOpenSequence child = NewChild(group, alternative);
                BuildEntrySequence(child, alternative, rest, token.OptionalDepth);
                CountGroup(group);
                Append(into, group);
            } else if (token.OptionalDepth < depth || (depth > 0 && token.StartsOptional && into.Last)) {
                return;
            } else {
                AppendToken(into, alternative, token);
                rest = rest.subspan(1);
            }
        }
    }

    void AppendToken(TOpenSequence& into, const TRTClEntry& alternative, const TRTClEntryWord& token)
    {
        TRTAnsEntry& entry = NewEntry(into);
        entry.Word = token.Word;
        entry.Flags = token.Flags;
        entry.Spaced = token.Spaced;
        entry.Flags.Set(TokenFlag::KnownWrong, !alternative.Note.empty());
        entry.Alternative = &alternative;
        if (!into.Last || NestingOf(into.Sequence) < UnorderedNesting)
            ++readingOrder_;
        entry.ReadingOrder = readingOrder_;
        if (entry.IsCountable()) {
            if (words_.size() == MaxWords)
                throw EParserError(Format("Maximal %d Worte in einer Antwort erlaubt", MaxWords));
            entry.Counts = {1, 1};
            words_.push_back(&entry);
        }
        Append(into, entry);
    }

    TRTAnsEntry& NewEntry(const TOpenSequence& into)
    {
        TRTAnsEntry& entry = answer_.entries_.emplace_back();
        entry.Sequence = &into.Sequence;
        return entry;
    }

    TRTAnsEntry& NewGroup(const TOpenSequence& into)
    {
        TRTAnsEntry& group = NewEntry(into);
        group.GroupIndex = answer_.groupCount_++;
        return group;
    }

    TOpenSequence NewChild(TRTAnsEntry& group, const TRTClEntry& alternative)
    {
        TEntrySequence& child = answer_.sequences_.emplace_back();
        child.Group = &group;
        child.KnownWrong = !alternative.Note.empty();
        group.Children.push_back(&child);
        return {child};
    }

    static void Append(TOpenSequence& into, TRTAnsEntry& entry)
    {
        (into.Last ? into.Last->Next : into.Sequence.Head) = &entry;
        into.Last = &entry;
        into.Sequence.Counts.Smallest += entry.Counts.Smallest;
        into.Sequence.Counts.Largest += entry.Counts.Largest;
        into.Sequence.AllOptional &= entry.Optional;
    }

    void BuildPhoneticIndex()
    {
        std::ranges::stable_sort(words_, {}, [](const TRTAnsEntry* word) { return std::tie(word->Word->Soundex); });
        for (TRTAnsEntry* word : words_) {
            word->WordIndex = int(answer_.phoneticIndex_.size());
            answer_.phoneticIndex_.push_back(word);
        }
    }

    TKorrAnswer& answer_;
    std::vector<TRTAnsEntry*> words_;
    int readingOrder_ = 0;
};

TKorrAnswer::TKorrAnswer(std::string fid, std::vector<TRTCLuster> clusters)
    : fid_(std::move(fid)), clusters_(std::move(clusters))
{
    TBuilder(*this).BuildAnswerEntries();
}

const TRTAnsEntry* NextEntryInReading(const TRTAnsEntry& entry)
{
    const TRTAnsEntry* last = &entry;
    while (!last->Next && last->Sequence->Group)
        last = last->Sequence->Group;
    return last->Next;
}

void TGroupChoices::MarkBranch(const TEntrySequence& branch)
{
    for (const TEntrySequence* inner = &branch; inner->Group; inner = inner->Group->Sequence)
        chosen_[inner->Group->GroupIndex] = inner;
}

bool TGroupChoices::IsEntryAvailable(const TRTAnsEntry& entry) const
{
    // The groups around a decided one have chosen its branch, so the innermost decision settles it.
    for (const TEntrySequence* branch = entry.Sequence; branch->Group; branch = branch->Group->Sequence) {
        if (const TEntrySequence* chosen = Chosen(*branch->Group))
            return chosen == branch;
    }
    return true;
}

int TGroupChoices::ChooseEntryBranches(const TRTAnsEntry& entry, TWordCounts& remaining)
{
    int decided = 0;
    for (const TEntrySequence* branch = entry.Sequence; branch->Group && !Chosen(*branch->Group);
         branch = branch->Group->Sequence) {
        chosen_[branch->Group->GroupIndex] = branch;
        remaining.Smallest += branch->Counts.Smallest - branch->Group->Counts.Smallest;
        remaining.Largest += branch->Counts.Largest - branch->Group->Counts.Largest;
        ++decided;
    }
    --remaining.Smallest;
    --remaining.Largest;
    return decided;
}

void TGroupChoices::UndoEntryChoices(const TRTAnsEntry& entry, int groups)
{
    for (const TRTAnsEntry* group = entry.Sequence->Group; groups > 0; --groups, group = group->Sequence->Group)
        chosen_[group->GroupIndex] = nullptr;
}
