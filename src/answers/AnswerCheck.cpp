#include "answers/AnswerCheck.h"

#include "answers/ErrorInfo.h"
#include "base/VekClasses.h"

#include <algorithm>

namespace {

std::optional<TMatchInfo> FindBestPairing(const TTypedText& typed, const TSentence& sentence, TCheckOptions options)
{
    std::optional<TMatchInfo> best;
    if (typed.WordCount() == 0)
        return best;
    TCandidateFinder finder(typed, sentence.Dictionary, options.Has(CheckOption::Exact),
                            options.Has(CheckOption::Case));
    for (const auto& answer : sentence.CheckingAnswers)
        SearchBestMatch(*answer, finder.Find(*answer), best);
    return best;
}

// A known wrong answer is never shown as the right one, not even when it is listed first. Null when all are.
const TKorrAnswer* FirstRightAnswer(const TSentence& sentence)
{
    const auto right =
        std::ranges::find_if(sentence.CheckingAnswers, [](const auto& answer) { return answer->FID().empty(); });
    return right == sentence.CheckingAnswers.end() ? nullptr : right->get();
}

// What the corrected sentence makes of a group that nothing typed has decided.
struct TOpenGroupRule
{
    bool ShowsOptionalParts = false;
    bool AddsNoWords = false;

    const TEntrySequence* BranchOf(const TRTAnsEntry& group) const
    {
        if (group.Optional)
            return ShowsOptionalParts ? group.FirstRightChild : nullptr;
        const auto wordless = std::ranges::find_if(group.Children, &TEntrySequence::IsRightWithoutWords);
        return AddsNoWords && wordless != group.Children.end() ? *wordless : group.FirstRightChild;
    }
};

std::string BuildCorrectedText(const TKorrAnswer& answer, const TGroupChoices& choices, TOpenGroupRule rule,
                               TLanguage language)
{
    std::string text;
    for (const TRTAnsEntry* entry = answer.Root().Head; entry;) {
        const TEntrySequence* branch = nullptr;
        if (entry->IsGroup())
            branch = choices.Chosen(*entry) ? choices.Chosen(*entry) : rule.BranchOf(*entry);
        else
            AppendAnswerToken(text, entry->Word->Text, entry->Spaced);
        entry = branch ? branch->Head : NextEntryInReading(*entry);
    }
    return NormalizeAnswerText(CollapseBlanks(text), language);
}

} // namespace

std::optional<TSentenceErrorInfo> CheckSentence(std::string_view typedText, const TSentence& sentence,
                                                TCheckOptions options)
{
    if (sentence.CheckingAnswers.empty())
        return std::nullopt;
    const TTypedText typed(typedText);
    const std::optional<TMatchInfo> best = FindBestPairing(typed, sentence, options);

    // The first right answer stands in when none comes close, or only a known wrong one.
    const bool followsPairing = best && !best->Score.HasFID;
    const TKorrAnswer* rightAnswer = followsPairing ? best->Answer : FirstRightAnswer(sentence);
    // The punctuation check adds to what the pairing chose, and the corrected sentence follows both.
    std::optional<TGroupChoices> choices;
    if (best)
        choices = MarkPairingChoices(*best);

    TSentenceErrorInfo result;
    TOpenGroupRule rule{.ShowsOptionalParts = options.Has(CheckOption::OptionalParts)};
    if (options.Has(CheckOption::ErrorInfo)) {
        result = best ? BuildErrorInfo(typed, *best, *choices) : BuildErrorInfo(typed);
        rule.AddsNoWords = best && IsComplete(*best);
    }
    if (options.Has(CheckOption::CorrectedText) && rightAnswer) {
        result.Corrected = BuildCorrectedText(*rightAnswer, followsPairing ? *choices : TGroupChoices(*rightAnswer),
                                              rule, sentence.Language);
    }
    result.ID = sentence.ID;
    return result;
}

TSentencesCheckRes CheckSentences(const std::vector<TSentenceData>& items, const TSentences& sentences,
                                  TCheckOptions options)
{
    TSentencesCheckRes results;
    for (const TSentenceData& item : items) {
        const TSentence* sentence = sentences.Find(item.ID);
        if (!sentence)
            continue;
        auto result = CheckSentence(item.Sentence, *sentence, options - CheckOption::Case);
        if (result && result->Category == CheckCategory::Terrific && options.Has(CheckOption::Case))
            result = CheckSentence(item.Sentence, *sentence, options);
        if (result)
            results.push_back(std::move(*result));
    }
    return results;
}
