#include "answers/ErrorInfo.h"

#include "answers/Punctuation.h"

namespace {

CheckCategory CategoryOfWords(const TMatchScore& score)
{
    using enum CheckCategory;
    if (score.HasFID)
        return score.Missing + score.Inversions > 0 ? ErrorAndSpecified : Specified;
    if (score.Extra > 0)
        return Invalid;
    if (score.KnownWrong > 0)
        return Specified;
    if (score.Errored > 0)
        return Spell;
    if (score.Missing > 0)
        return score.Marked > 0 ? RightWay : Misses;
    return score.Inversions > 0 ? BadPosition : Terrific;
}

// A kind of its own only for a word with one sort of error, case aside.
ErrorKind KindOf(TWordErrors errors)
{
    static constexpr std::pair<TWordErrors, ErrorKind> kinds[] = {
        {{}, ErrorKind::Case},
        {WordError::CedillaOrTilde, ErrorKind::Diacritics},
        {WordError::Umlaut, ErrorKind::Umlaut},
        {WordError::Accent, ErrorKind::Accent},
        {WordError::SharpSTyped, ErrorKind::SharpSPattern},
        {WordError::SharpSExpected, ErrorKind::SharpSInput},
    };
    for (const auto& [only, kind] : kinds) {
        if (errors - WordError::Case == only)
            return kind;
    }
    return ErrorKind::Spelling;
}

void ListWordPositions(const TTypedText& typed, const TMatchInfo& pairing, TSentenceErrorInfo& result)
{
    const auto list = [&](int firstWord, int lastWord, ErrorKind kind, std::string_view text) {
        const int position = typed.Word(firstWord).Position;
        result.Positions.push_back({position, typed.Word(lastWord).End() - position, kind, std::string(text)});
    };
    const auto listExtraWords = [&](int from, int until) {
        for (int word = from; word < until; ++word)
            list(word, word, ErrorKind::Invalid, ErrorKindName(ErrorKind::Invalid));
    };

    int nextWord = 0;
    for (const TMatchRec& match : pairing.Matches) {
        listExtraWords(nextWord, match.FirstWord);
        nextWord = match.LastWord + 1;
        if (match.IsKnownWrong()) {
            list(match.FirstWord, match.LastWord, ErrorKind::Specified, match.Entry->Alternative->Note);
        } else if (!match.Errors.IsEmpty()) {
            const ErrorKind kind = KindOf(match.Errors);
            ++result.Count(kind);
            list(match.FirstWord, match.LastWord, kind, ErrorKindName(kind));
        }
    }
    listExtraWords(nextWord, typed.WordCount());
}

void AddMessageAndOverallPosition(const TTypedText& typed, TSentenceErrorInfo& result)
{
    if (result.Positions.empty() && result.Category != CheckCategory::Terrific)
        result.Positions.push_back({0, typed.Length(), ErrorKind::All, std::string(ErrorKindName(ErrorKind::All))});
    if (result.Category != CheckCategory::Specified && result.Category != CheckCategory::ErrorAndSpecified)
        result.Message = CategoryName(result.Category);
}

// Null where no wording replaces it, as for a wrong word in an optional part of its own.
const TEntrySequence* RightBranchFor(const TRTAnsEntry& knownWrong)
{
    const TRTAnsEntry* group = knownWrong.Sequence->Group;
    while (group && !group->FirstRightChild)
        group = group->Sequence->Group;
    return group ? group->FirstRightChild : nullptr;
}

} // namespace

TGroupChoices MarkPairingChoices(const TMatchInfo& pairing)
{
    TGroupChoices choices(*pairing.Answer);
    for (const TMatchRec& match : pairing.Matches) {
        if (const TEntrySequence* branch = match.IsKnownWrong() ? RightBranchFor(*match.Entry) : match.Entry->Sequence)
            choices.MarkBranch(*branch);
    }
    return choices;
}

bool IsComplete(const TMatchInfo& pairing)
{
    return CategoryOfWords(pairing.Score) == CheckCategory::Terrific;
}

TSentenceErrorInfo BuildErrorInfo(const TTypedText& typed, const TMatchInfo& pairing, TGroupChoices& choices)
{
    const TMatchScore& score = pairing.Score;
    TSentenceErrorInfo result{.Message = pairing.Answer->FID(), .Category = CategoryOfWords(score)};
    result.Count(ErrorKind::Invalid) = score.Extra;
    result.Count(ErrorKind::MissingWord) = score.Missing;
    result.Count(ErrorKind::BadPosition) = score.Inversions;
    result.Count(ErrorKind::Specified) = score.KnownWrong;

    if (IsComplete(pairing)) {
        CheckPunctuation(typed, pairing, choices, result);
        if (result.Count(ErrorKind::MissingDelimiter) + result.Count(ErrorKind::WrongDelimiter) > 0)
            result.Category = CheckCategory::Punctuation;
    } else if (!score.HasFID) {
        ListWordPositions(typed, pairing, result);
    }
    AddMessageAndOverallPosition(typed, result);
    return result;
}

TSentenceErrorInfo BuildErrorInfo(const TTypedText& typed)
{
    TSentenceErrorInfo result;
    result.Count(ErrorKind::Invalid) = typed.WordCount();
    AddMessageAndOverallPosition(typed, result);
    return result;
}
