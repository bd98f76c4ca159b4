#include "answers/Alternative.h"

#include "answers/AnswerText.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <utility>

namespace {

constexpr int MaxOptionalDepth = 3;

// The control characters 1 to 5 act as the markers of the same number.
enum class CharRole
{
    End,
    OpenOptional,
    CloseOptional,
    MarkWord,
    SwitchStrict,
    Note,
    Blank,
    DisplayOnly,
    Punctuation,
    Letter
};

CharRole LiteralRole(char c)
{
    if (std::uint8_t(c) <= int(CharRole::Note))
        return CharRole(c);
    if (AnswerBlanks.Has(c))
        return CharRole::Blank;
    return AnswerPunctuation.Has(c) ? CharRole::Punctuation : CharRole::Letter;
}

struct TAlternativeChar
{
    CharRole Role = CharRole::End;
    char Value = 0;
    std::size_t Next = 0; // the position behind it
};

class TAlternativeParser
{
public:
    TAlternativeParser(std::string_view text, TRTWordList& dictionary) : text_(text), dictionary_(dictionary) {}

    std::optional<TRTClEntry> Parse()
    {
        for (TAlternativeChar c = ReadAlternativeChar(0); c.Role != CharRole::End; c = ReadAlternativeChar(position_)) {
            position_ = c.Next;
            Take(c);
        }
        if (depth_ > 0)
            Fail("Keine geschlossenen Opt-Klammern in %s");
        if (strict_)
            Fail("Strict-Teil nicht geschlossen in %s");
        if (entry_.Words.empty())
            return std::nullopt;
        return std::move(entry_);
    }

private:
    TAlternativeChar ReadAlternativeChar(std::size_t at) const
    {
        const bool escaped = at < text_.size() && text_[at] == '\\';
        if (escaped)
            ++at;
        if (at >= text_.size())
            return {};
        return {escaped ? LiteralRole(text_[at]) : UnescapedRole(text_[at]), text_[at], at + 1};
    }

    CharRole UnescapedRole(char c) const
    {
        switch (c) {
        case '[':
            return CharRole::OpenOptional;
        case ']':
            return CharRole::CloseOptional;
        case '*':
            return CharRole::MarkWord;
        case ':':
            return CharRole::Note;
        default:
            return !strict_ && UncheckedPunctuation.Has(c) ? CharRole::DisplayOnly : LiteralRole(c);
        }
    }

    void Take(const TAlternativeChar& c)
    {
        switch (c.Role) {
        case CharRole::Blank:
            pending_.Spaced = true;
            return;
        case CharRole::Letter:
            return AddToken(ReadRun(c), {});
        case CharRole::Punctuation:
            return AddToken(ReadRun(c), TokenFlag::Punctuation);
        case CharRole::DisplayOnly:
            return AddToken({c.Value}, {TokenFlag::Punctuation, TokenFlag::DisplayOnly});
        case CharRole::SwitchStrict:
            strict_ = !strict_;
            return;
        default:
            return TakeMarker(c.Role);
        }
    }

    void TakeMarker(CharRole marker)
    {
        if (strict_)
            Fail("Keine Flags in Strict-Teilen erlaubt: %s");
        if (marker == CharRole::OpenOptional) {
            if (depth_++ == MaxOptionalDepth)
                Fail("Zuviele Optionals in %s");
            pending_.StartsOptional = true;
        } else if (marker == CharRole::CloseOptional) {
            if (depth_-- == 0)
                Fail("Kein Optionalteil offen in %s");
        } else if (marker == CharRole::MarkWord) {
            pending_.Flags.Include(TokenFlag::Marked);
        } else {
            ReadNote();
        }
    }

    // A bracket at the very end still closes an optional part. A wording marked without a key is still a known wrong
    // one, also as the last of an optional part: "[to:]".
    void ReadNote()
    {
        entry_.Note = RemoveBlanks(text_.substr(position_));
        position_ = text_.size();
        if (text_.ends_with(']')) {
            entry_.Note.pop_back();
            --position_;
        }
        if (entry_.Note.empty())
            entry_.Note += ':';
    }

    // Characters of the first one's kind. Punctuation also takes in the blanks between its marks, but leaves those
    // behind the last one to space the next token.
    std::string ReadRun(const TAlternativeChar& first)
    {
        std::string run(1, first.Value);
        std::size_t end = position_;
        for (TAlternativeChar c = ReadAlternativeChar(position_);
             c.Role == first.Role || (c.Role == CharRole::Blank && first.Role == CharRole::Punctuation);
             c = ReadAlternativeChar(position_)) {
            run += c.Value;
            position_ = c.Next;
            if (c.Role != CharRole::Blank)
                end = position_;
        }
        position_ = end;
        return TrimBlanks(run);
    }

    void AddToken(const std::string& text, TTokenFlags flags)
    {
        TRTClEntryWord token = std::exchange(pending_, {});
        token.Word = &UseRecord(text, flags.Has(TokenFlag::Punctuation));
        token.Flags.Include(flags);
        token.Flags.Set(TokenFlag::Strict, strict_);
        token.OptionalDepth = depth_;
        token.Spaced |= entry_.Words.empty();
        entry_.Words.push_back(token);
        AppendAnswerToken(entry_.DisplayText, text, token.Spaced);
    }

    const TRTWordRec& UseRecord(const std::string& text, bool isPunctuation)
    {
        const auto [place, isNew] = dictionary_.try_emplace(text);
        TRTWordRec& record = place->second;
        if (isNew) {
            record.Text = text;
            record.Index = int(dictionary_.size()) - 1;
            if (!isPunctuation) {
                record.Chars = BuildCharClassInfo(text);
                record.Soundex = SoundexCode(AnsiUpperCase(text));
            }
        }
        ++record.UseCount;
        return record;
    }

    [[noreturn]] void Fail(const char* message) const { throw EParserError(Format(message, text_)); }

    std::string_view text_;
    TRTWordList& dictionary_;
    std::size_t position_ = 0;
    int depth_ = 0;
    bool strict_ = false;
    TRTClEntryWord pending_; // what the markers so far say about the next token
    TRTClEntry entry_;
};

} // namespace

std::optional<TRTClEntry> ParseAlternative(std::string_view text, TRTWordList& dictionary)
{
    return TAlternativeParser(text, dictionary).Parse();
}
