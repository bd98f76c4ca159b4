#include "answers/TypedText.h"

#include "answers/AnswerText.h"
#include "platform/core/Text.h"

TTypedText::TTypedText(std::string_view text)
    : text_(text.substr(0, MaxAnswerLength)), chars_(BuildCharClassInfo(text_))
{
    TokenizeTypedText();
    for (int index = WordCount() - 1; index >= 0; --index) {
        const bool runGoesOn = index + 1 < WordCount() && PunctuationBefore(index + 1).Length == 0;
        words_[index].RunEnd = runGoesOn ? words_[index + 1].RunEnd : index;
        words_[index].Soundex = SoundexCode(AnsiUpperCase(TextOf(words_[index])));
    }
}

void TTypedText::TokenizeTypedText()
{
    punctuation_.emplace_back();
    for (int at = 0; at < Length(); ++at) {
        if (AnswerPunctuation.Has(text_[at])) {
            TTextRange& marks = punctuation_.back();
            if (marks.Length == 0)
                marks.Position = at;
            marks.Length = at + 1 - marks.Position;
        } else if (!AnswerBlanks.Has(text_[at])) {
            if (words_.empty() || words_.back().End() < at) {
                words_.emplace_back().Position = at;
                punctuation_.emplace_back();
            }
            ++words_.back().Length;
        }
    }
}

std::span<const TClassifiedChar> TTypedText::RunFrom(int word) const
{
    const TInpWord& first = words_[word];
    return std::span(chars_).subspan(first.Position, words_[first.RunEnd].End() - first.Position);
}

int TTypedText::LastWordCovered(int word, int endIndex) const
{
    const int end = words_[word].Position + endIndex;
    while (word + 1 < WordCount() && words_[word + 1].Position <= end)
        ++word;
    return word;
}
