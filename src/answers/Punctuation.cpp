#include "answers/Punctuation.h"

#include "answers/AnswerText.h"

#include <algorithm>
#include <set>

namespace {

constexpr int MaxChoicesInSegment = 10;
// Any other mark may stand where the answer has none. Beyond ASCII: ¡ and ¿.
constexpr std::string_view NeverOptionalMarks = "!,.?\xA1\xBF";

bool IsIgnorable(char typed)
{
    return AnswerBlanks.Has(typed) || UncheckedPunctuation.Has(typed);
}

// Takes the expected marks off the front of the typed ones, and with them what is unchecked and not expected.
bool PrefixIgnoringBlanks(std::string_view expected, std::string_view& typed)
{
    for (const char mark : RemoveBlanks(expected)) {
        const auto found = std::ranges::find_if(typed, [mark](char c) { return c == mark || !IsIgnorable(c); });
        if (found == typed.end() || *found != mark)
            return false;
        typed = {found + 1, typed.end()};
    }
    return true;
}

// Fits the marks typed between two words to the entries between them, trying each wordless way through their groups.
class TSegmentWalk
{
public:
    TSegmentWalk(const TRTAnsEntry* from, const TRTAnsEntry* until, std::string_view typed, TGroupChoices& choices)
        : entry_(from), until_(until), typed_(typed), choices_(choices)
    {}

    bool Fit()
    {
        bool fits = WalkOn();
        expectsMarks_ = metMark_;
        while (!fits && TakeNextWay())
            fits = WalkOn();
        // Forks are left only when it fits.
        for (const TFork& fork : forks_) {
            if (fork.Child != Skipped)
                choices_.MarkBranch(*fork.Group->Children[fork.Child]);
        }
        return fits;
    }

    // On the way that is tried first, which leaves out all that is optional.
    bool ExpectsMarks() const { return expectsMarks_; }

private:
    static constexpr int Skipped = -1;

    // An undecided group, the way taken through it, and the typed marks that were left in front of it.
    struct TFork
    {
        const TRTAnsEntry* Group;
        int Child;
        std::string_view Typed;
    };

    bool WalkOn()
    {
        while (entry_ && entry_ != until_) {
            if (!(entry_->IsGroup() ? EnterGroup(*entry_) : PassToken(*entry_)))
                return false;
        }
        return std::ranges::all_of(typed_, IsIgnorable);
    }

    bool PassToken(const TRTAnsEntry& token)
    {
        entry_ = NextEntryInReading(token);
        if (!token.Flags.Has(TokenFlag::Punctuation) || token.Flags.Has(TokenFlag::DisplayOnly))
            return true;
        metMark_ = true;
        return PrefixIgnoringBlanks(token.Word->Text, typed_);
    }

    bool EnterGroup(const TRTAnsEntry& group)
    {
        if (const TEntrySequence* chosen = choices_.Chosen(group)) {
            entry_ = chosen->Head;
            return true;
        }
        // Having been here with the same marks left, every way on has failed already.
        if (!visited_.emplace(group.GroupIndex, typed_.size()).second)
            return false;
        forks_.push_back({&group, Skipped, typed_});
        if (group.Optional || !TakeNextChild(forks_.back()))
            entry_ = NextEntryInReading(group);
        else if (std::ranges::count_if(forks_, IsChoice) > MaxChoicesInSegment)
            throw EMatchInfo("PtStack Overflow");
        return true;
    }

    static bool IsChoice(const TFork& fork) { return !fork.Group->Optional; }

    bool TakeNextWay()
    {
        while (!forks_.empty() && !TakeNextChild(forks_.back()))
            forks_.pop_back();
        return !forks_.empty();
    }

    bool TakeNextChild(TFork& fork)
    {
        const auto& children = fork.Group->Children;
        // A known wrong mark is never the one expected, so typing it is no right punctuation.
        const auto next = std::ranges::find_if(children.begin() + (fork.Child + 1), children.end(),
                                               &TEntrySequence::IsRightWithoutWords);
        if (next == children.end())
            return false;
        fork.Child = int(next - children.begin());
        entry_ = (*next)->Head;
        typed_ = fork.Typed;
        return true;
    }

    const TRTAnsEntry* entry_;
    const TRTAnsEntry* until_;
    std::string_view typed_; // what is left of it
    TGroupChoices& choices_;
    std::vector<TFork> forks_;
    std::set<std::pair<int, std::size_t>> visited_;
    bool metMark_ = false;
    bool expectsMarks_ = false;
};

} // namespace

void CheckPunctuation(const TTypedText& typed, const TMatchInfo& pairing, TGroupChoices& choices,
                      TSentenceErrorInfo& result)
{
    const auto checkSegment = [&](const TRTAnsEntry* from, const TRTAnsEntry* until, int nextWord) {
        const TTextRange range = typed.PunctuationBefore(nextWord);
        const std::string_view marks = typed.TextOf(range);
        TSegmentWalk walk(from, until, marks, choices);
        if (walk.Fit())
            return;
        if (marks.empty()) {
            ++result.Count(ErrorKind::MissingDelimiter);
        } else if (walk.ExpectsMarks() || marks.find_first_of(NeverOptionalMarks) != std::string_view::npos) {
            constexpr ErrorKind kind = ErrorKind::WrongDelimiter;
            ++result.Count(kind);
            result.Positions.push_back({range.Position, range.Length, kind, std::string(ErrorKindName(kind))});
        }
    };

    const TRTAnsEntry* from = pairing.Answer->Root().Head;
    for (const TMatchRec& match : pairing.Matches) {
        checkSegment(from, match.Entry, match.FirstWord);
        from = NextEntryInReading(*match.Entry);
    }
    checkSegment(from, nullptr, typed.WordCount());
}
