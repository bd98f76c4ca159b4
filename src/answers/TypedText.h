// A typed sentence cut into words, with the punctuation between them.
#pragma once

#include "answers/EditDistance.h"

#include <string>

struct TTextRange
{
    int Position = 0;
    int Length = 0;

    int End() const { return Position + Length; }
};

struct TInpWord : TTextRange
{
    int RunEnd = 0; // the last word that follows without punctuation in between, or this one
    std::string Soundex;
};

class TTypedText
{
public:
    // Keeps a view of the text's first 255 characters.
    explicit TTypedText(std::string_view text);

    int Length() const { return int(text_.size()); }
    std::string_view TextOf(TTextRange range) const { return text_.substr(range.Position, range.Length); }

    int WordCount() const { return int(words_.size()); }
    const TInpWord& Word(int index) const { return words_[index]; }
    // The marks in front of a word, with the blanks between them. WordCount() gives those behind the last word.
    TTextRange PunctuationBefore(int word) const { return punctuation_[word]; }

    // From a word to the end of its run: what one expected word may have been split into.
    std::span<const TClassifiedChar> RunFrom(int word) const;
    // The last word that starts at or before that character of RunFrom(word).
    int LastWordCovered(int word, int endIndex) const;

private:
    void TokenizeTypedText();

    std::string_view text_;
    TCharClassInfo chars_;
    std::vector<TInpWord> words_;
    std::vector<TTextRange> punctuation_;
};
