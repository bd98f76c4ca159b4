#include "answers/ExerciseData.h"

#include "answers/ExerciseDataLexer.h"
#include "base/BFMisc.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t MaxBlobSize = 65534;

// Course tables hold a text that the code page cannot as UTF-8 behind a byte order mark. Answers are checked in the
// code page, so such a text is read only when each of its characters has a place there.
std::string ReadBlobText(std::string_view blob)
{
    blob = blob.substr(0, blob.find('\0'));
    if (!blob.starts_with(Utf8Bom))
        return std::string(blob);
    const std::string_view utf8 = blob.substr(Utf8Bom.size());
    const QString text = Utf8Decode(utf8);
    if (Utf8Encode(text) != utf8)
        throw EParserError("Exercise data marked as UTF-8 is not UTF-8");
    for (const char32_t c : text.toUcs4()) {
        if (c > 0xFFFF || !WideToAnsi(char16_t(c)))
            throw EParserError(
                Format("Exercise data holds \"%s\" (U+%.4x), which code page 1252 lacks", QString::fromUcs4(&c, 1), c));
    }
    return WideToAnsi(text);
}

// No-break spaces and the superscripts that number homonyms are for the eye; nobody types them.
void RemoveUntypedChars(std::string& text)
{
    constexpr std::string_view header = "{ /EXTYPE=";
    constexpr TCharSet typedExercises = "247";
    const std::size_t at = text.find(header);
    if (at == std::string::npos || !typedExercises.Has(text[at + header.size()]))
        return;
    std::ranges::replace(text, '\xA0', ' ');
    DeleteCharsInSet(text, "\xB2\xB3\xB9");
}

TRTStringItem SplitStringItem(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return {TrimBlanks(text), {}};
    return {TrimBlanks(text.substr(0, colon)), TrimBlanks(text.substr(colon + 1))};
}

// The answer's text when every part has its longest wording.
std::string LongestWording(const std::vector<TRTCLuster>& clusters, const TAnswerComparison& isLonger,
                           TLanguage language)
{
    std::string text;
    for (const TRTCLuster& cluster : clusters) {
        std::string_view longest;
        for (const TRTClEntry& alternative : cluster) {
            if (isLonger(alternative.DisplayText, longest))
                longest = alternative.DisplayText;
        }
        AppendAnswerToken(text, longest);
    }
    return NormalizeAnswerText(CollapseBlanks(text), language);
}

void KeepLonger(std::string& kept, std::string text)
{
    if (LongerShortString(text, kept))
        kept = std::move(text);
}

class TExDataParser
{
public:
    TExDataParser(std::string_view text, bool checkingForm, TLanguage language, const TAnswerComparison& isWider)
        : lexer_(text), checkingForm_(checkingForm), language_(language), isWider_(isWider)
    {}

    TExerciseData Parse()
    {
        TExerciseData data;
        if (lexer_.AtEnd())
            return data;
        data.Type = ReadHeader();
        if (data.Type == TExerciseType::DragDrop || data.Type == TExerciseType::MultipleChoice)
            ReadItems(data);
        else if (data.Type == TExerciseType::FillGap || data.Type == TExerciseType::Answer)
            ReadSentences(data.Sentences);
        return data;
    }

private:
    TExerciseType ReadHeader()
    {
        if (!lexer_.Accept('{'))
            throw EParserError("Daten sind ungültig");
        const std::string value = lexer_.ExpectOption("EXTYPE", "/EXTYPE erwartet");
        const int type = AnsiTryStrToInt(value).value_or(-1);
        if (type < 0 || type > int(TExerciseType::VoiceCommands))
            throw EParserError(Format("Ungültiger Typ %s", value));
        return TExerciseType(type);
    }

    void ReadItems(TExerciseData& data)
    {
        lexer_.Expect('{');
        data.Texts = lexer_.ReadStringsToClosingBrace();
        if (checkingForm_)
            std::ranges::transform(data.Texts, std::back_inserter(data.Items), SplitStringItem);
    }

    void ReadSentences(TSentences& sentences)
    {
        lexer_.Expect('{');
        while (lexer_.Accept('{'))
            sentences.Add(ReadSentence());
        lexer_.Expect('}');
    }

    std::unique_ptr<TSentence> ReadSentence()
    {
        auto sentence = std::make_unique<TSentence>();
        sentence->Language = language_;
        sentence->ID = lexer_.ExpectOption("ID", "/ID=<Ident> expected");
        while (lexer_.NextIs('/'))
            ReadSentenceOption(*sentence);
        while (lexer_.Accept('{'))
            ReadAnswer(*sentence);
        lexer_.Expect('}');
        return sentence;
    }

    void ReadSentenceOption(TSentence& sentence)
    {
        const auto [name, value] = lexer_.ReadOption();
        if (name == "FOTO")
            sentence.FOTO = value;
        else if (name == "WAV")
            sentence.WAV = value;
        else if (name == "SPEAK")
            SkipSpokenForms();
        else
            throw EParserError("/FOTO or /WAV expected");
    }

    void SkipSpokenForms()
    {
        lexer_.Expect('{');
        while (lexer_.Accept('{'))
            lexer_.ReadStringsToClosingBrace();
        lexer_.Expect('}');
    }

    void ReadAnswer(TSentence& sentence)
    {
        TAnswer& answer = sentence.Answers.emplace_back();
        if (lexer_.NextIs('/'))
            answer.FID = lexer_.ExpectOption("FID", "/FID=<ID> expected");
        std::vector<TRTCLuster> clusters;
        while (lexer_.Accept('{')) {
            answer.Clusters.push_back(lexer_.ReadStringsToClosingBrace());
            if (checkingForm_)
                clusters.push_back(ParseCluster(answer.Clusters.back(), sentence.Dictionary));
        }
        if (checkingForm_) {
            KeepLonger(sentence.LongestAnswer, LongestWording(clusters, LongerShortString, language_));
            KeepLonger(sentence.WidestAnswer, LongestWording(clusters, isWider_, language_));
            sentence.CheckingAnswers.push_back(std::make_unique<TKorrAnswer>(answer.FID, std::move(clusters)));
        }
        lexer_.Expect('}');
    }

    // Drops the wordings that hold no token.
    static TRTCLuster ParseCluster(std::vector<std::string>& wordings, TRTWordList& dictionary)
    {
        TRTCLuster cluster;
        for (std::string& wording : std::exchange(wordings, {})) {
            if (auto alternative = ParseAlternative(wording, dictionary)) {
                cluster.push_back(std::move(*alternative));
                wordings.push_back(std::move(wording));
            }
        }
        return cluster;
    }

    TExDataLexer lexer_;
    bool checkingForm_;
    TLanguage language_;
    const TAnswerComparison& isWider_;
};

std::string_view IDOf(const std::unique_ptr<TSentence>& sentence)
{
    return sentence->ID;
}

} // namespace

void TSentences::Add(std::unique_ptr<TSentence> sentence)
{
    if (Find(sentence->ID))
        return;
    const auto place = std::ranges::lower_bound(sentences_, IDOf(sentence), {}, IDOf);
    sentences_.insert(place, std::move(sentence));
}

const TSentence* TSentences::Find(std::string_view id) const
{
    const auto place = std::ranges::lower_bound(sentences_, id, {}, IDOf);
    return place != sentences_.end() && IDOf(*place) == id ? place->get() : nullptr;
}

TMDataField::TMDataField(TLanguage exerciseLanguage, TAnswerComparison isWider)
    : language_(exerciseLanguage), isWider_(std::move(isWider))
{}

TExerciseData TMDataField::Parse(std::string_view blob) const
{
    if (blob.size() > MaxBlobSize)
        throw EParserError("Textbuffer overflow");
    std::string text = ReadBlobText(blob);
    if (checkingForm_)
        RemoveUntypedChars(text);
    return TExDataParser(text, checkingForm_, language_, isWider_).Parse();
}
