#include "base/BFMisc.h"

#include "base/WideUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

// Beyond letters and digits: † ‡, the no-break space, ª ° ² ³ ¹ º.
constexpr TCharSet Letters = LettersAndDigits + "\x86\x87\xA0\xAA\xB0\xB2\xB3\xB9\xBA";
constexpr TCharSet AlphaNumerics = LettersAndDigits + "\xAA\xB2\xB3\xB9\xBA";
constexpr TCharSet WordEnds = LettersAndDigits + "$&'-@\x80\x86\x87\xA2\xA3\xA5\xAA\xB0\xB2\xB3\xB9\xBA";
constexpr TCharSet WordStarts = WordEnds + ",.";
constexpr TCharSet LeadingMarks = "',-";
constexpr TCharSet WordMarks = "',-.";
constexpr TCharSet Blanks = "\t\n\r ";
constexpr TCharSet Superscripts = "\xB2\xB3\xB9";

auto IsIn(const TCharSet& set)
{
    return [&set](QChar c) { return WideCharInSet(c, set); };
}

template <class Test>
QStringView TakeWhile(QStringView& rest, Test test)
{
    const QStringView taken(rest.begin(), std::ranges::find_if_not(rest, test));
    rest = rest.sliced(taken.size());
    return taken;
}

std::optional<int> ReadPercentage(const QString& text)
{
    const auto value = TryStrToInt(text.left(text.size() - 1));
    return value >= 0 ? value : std::nullopt;
}

void ShortenTrailingMarks(QString& word)
{
    word.truncate(WideTrimRightSet(word, WordMarks).size() + 1);
}

void ShortenLeadingMarks(QString& word)
{
    const bool opensQuotation =
        word.startsWith(u'\'') && word.mid(1, std::max<qsizetype>(0, word.size() - 2)).contains(u'\'');
    const qsizetype marks = word.size() - WideTrimLeftSet(word, WordMarks).size();
    if (!opensQuotation && marks > 0)
        word.remove(0, marks - WideCharInSet(word[marks - 1], LeadingMarks));
}

} // namespace

bool TextIsTrue(QAnyStringView text)
{
    return QAnyStringView::compare(text, "True", Qt::CaseInsensitive) == 0;
}

int ValIntDef0(const QString& text)
{
    constexpr qsizetype LongestNumber = 32;
    for (QString start = Trim(text).left(LongestNumber); !start.isEmpty(); start.chop(1)) {
        if (const auto value = TryStrToInt(start))
            return *value;
    }
    return 0;
}

bool IsIntOrPercent(const QString& text)
{
    return (text.contains(u'%') ? ReadPercentage(text) : TryStrToInt(text)).has_value();
}

int IntOrPercentOf(const QString& text, const QString& fallback, int total)
{
    const QString& value = text.isEmpty() ? fallback : text;
    if (const auto integer = TryStrToInt(value))
        return *integer;
    return MulDiv(total, ReadPercentage(value).value_or(0), 100);
}

QString SecondsToClockText(int seconds)
{
    seconds = std::max(seconds, 0);
    const int minutes = seconds / 60;
    return minutes < 60 ? Format("%d:%.2d", minutes, seconds % 60)
                        : Format("%d:%.2d:%.2d", minutes / 60, minutes % 60, seconds % 60);
}

QString TextOrEmptyMark(const QString& text)
{
    return text.isEmpty() ? "«empty»" : text;
}

const char* PluralSuffix(int count, bool yForm)
{
    if (count == 1)
        return yForm ? "y" : "";
    return yForm ? "ies" : "s";
}

QString JoinNonEmptyComma(QStringList items)
{
    items.removeAll(QString());
    return items.join(u',');
}

QString JoinLinesSkipMarked(const QString& text)
{
    QString joined;
    for (const QString& item : SplitCommaText(RemoveSuperscripts(text))) {
        if (!item.isEmpty() && !WideCharInSet(item.front(), "#<@"))
            joined += item + u' ';
    }
    return joined;
}

QString RemoveSuperscripts(QString text)
{
    WideDeleteCharsInSet(text, Superscripts);
    return text;
}

std::string CopyUntilCharSet(std::string_view text, const TCharSet& set)
{
    return PCharReadUntil(text, set);
}

void DeleteCharsInSet(std::string& text, const TCharSet& set)
{
    std::erase_if(text, [&](char c) { return set.Has(c); });
}

int PosTextFrom(const QString& part, const QString& text, int start)
{
    return WidePosFrom(WideUpperCase(part), WideUpperCase(text), start);
}

std::string UrlEscapeAll(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size())).toPercentEncoding({}, "-._~").toStdString();
}

QString WideLowerFirstLetter(QString text)
{
    const qsizetype index = !text.isEmpty() && WideCharInSet(text.front(), Letters) ? 0 : 1;
    if (index < text.size())
        text[index] = WideLowerCase(text.at(index));
    return text;
}

QString WideUpperLastLetter(QString text)
{
    const qsizetype index = text.size() - (!text.isEmpty() && WideCharInSet(text.back(), Letters) ? 1 : 2);
    if (index >= 0)
        text[index] = WideUpperCase(text.at(index));
    return text;
}

bool WideHasLetterOrDigit(QStringView text)
{
    return std::ranges::any_of(text, IsIn(Letters));
}

bool WideHasOneLowerLetter(QStringView text)
{
    return std::ranges::count_if(text, IsIn(LowerLetters)) == 1;
}

bool WideHasAlphaNum(QStringView text)
{
    return std::ranges::any_of(text, IsIn(AlphaNumerics));
}

bool IsStarWithPunctuation(QStringView text)
{
    return text.startsWith(u'*') && std::ranges::all_of(text.sliced(1), IsIn("!.?\xA1\xBF"));
}

QString WideStripLeadingPunct(const QString& word)
{
    return !word.isEmpty() && WideCharInSet(word.front(), LeadingMarks) ? word.mid(1) : word;
}

QString WideStripTrailingPunct(const QString& word)
{
    return !word.isEmpty() && WideCharInSet(word.back(), WordMarks) ? word.chopped(1) : word;
}

void WideNormalizeWordPunct(QString& word)
{
    ShortenTrailingMarks(word);
    ShortenLeadingMarks(word);
    if (word.size() > 2 && word.startsWith(u'\'') && word.endsWith(u'\''))
        word = word.mid(1, word.size() - 2);
}

QString WideCleanWord(const QString& word)
{
    QStringView rest = word;
    PWideSkipUntil(rest, WordStarts);
    while (!rest.isEmpty() && !WideCharInSet(rest.back(), WordEnds))
        rest.chop(1);
    return ReplaceTypographicQuotes(rest.toString());
}

QString ReplaceTypographicQuotes(QString text)
{
    return text.replace(u'’', u'\'').remove(u'“').remove(u'”');
}

QString WideToSafeFileName(QString text)
{
    WideReplaceCharsInSet(text, "\t\n\r\"*/:<>?\\|\xA0", u'_');
    return text;
}

void WideKeepCharsInSet(QString& text, const TCharSet& set, bool keepEscaped)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (WideCharInSet(text.at(i), set) || (keepEscaped && i > 0 && text.at(i - 1) == u'\\'))
            kept += text.at(i);
    }
    text = kept;
}

void WideReplaceCharsInSet(QString& text, const TCharSet& set, QChar replacement)
{
    std::ranges::replace_if(text, IsIn(set), replacement);
}

void WideDeleteCharsInSet(QString& text, const TCharSet& set)
{
    text.removeIf(IsIn(set));
}

QString WideTrimLeftSet(const QString& text, const TCharSet& set)
{
    QStringView rest = text;
    return text.mid(PWideSkipWhile(rest, set));
}

QString WideTrimRightSet(const QString& text, const TCharSet& set)
{
    return text.left(text.rend() - std::find_if_not(text.rbegin(), text.rend(), IsIn(set)));
}

QString WideTrimTrailingSpaces(const QString& text)
{
    return WideTrimRightSet(text, " ");
}

void WideStringsTrimRight(QStringList& lines)
{
    for (QString& line : lines)
        line = WideTrimTrailingSpaces(line);
}

QString WideUnderscoresToSpaces(QString text)
{
    return text.replace(u'_', u' ');
}

void PWideNormalizeLineBreaks(QString& text)
{
    text.replace("\r\n", "\r").replace(u'\v', u'\r').replace(u'\r', "\r\n");
}

int PWideSkipUntil(QStringView& rest, const TCharSet& set)
{
    return int(TakeWhile(rest, std::not_fn(IsIn(set))).size());
}

int PWideSkipWhile(QStringView& rest, const TCharSet& set)
{
    return int(TakeWhile(rest, IsIn(set)).size());
}

QString PWideReadWhile(QStringView& rest, const TCharSet& set, bool escapes)
{
    bool behindBackslash = false;
    const auto belongs = [&](QChar c) {
        const bool escaped = std::exchange(behindBackslash, c == u'\\') || c == u'\\';
        return (escapes && escaped) || WideCharInSet(c, set);
    };
    return TakeWhile(rest, belongs).toString();
}

QString PWideReadUntil(QStringView& rest, const TCharSet& set)
{
    return TakeWhile(rest, std::not_fn(IsIn(set))).toString();
}

std::string PCharReadUntil(std::string_view& rest, const TCharSet& set)
{
    std::string token(rest.begin(), std::ranges::find_if(rest, [&](char c) { return set.Has(c); }));
    rest.remove_prefix(token.size());
    return token;
}

std::vector<TPlacedWord> WideSplitWordsWithPos(const QString& text, const TTextMeasure& width)
{
    static constexpr TCharSet EndsOfMarks = WordChars + Blanks;
    std::vector<TPlacedWord> tokens;
    for (QStringView rest = text; PWideSkipWhile(rest, Blanks), !rest.isEmpty();) {
        const QString before = width ? text.chopped(rest.size()) : QString();
        const QString token =
            IsNonWordChar(rest.front()) ? PWideReadUntil(rest, EndsOfMarks) : PWideReadWhile(rest, WordChars);
        tokens.push_back({token, MeasureTextPrefix(before, width), MeasureTextPrefix(token, width)});
    }
    return tokens;
}

int MeasureTextPrefix(QString text, const TTextMeasure& width)
{
    static constexpr TCharSet UnshownMarks = Superscripts + "\x86\x87\xB0";
    if (!width)
        return 0;
    WideDeleteCharsInSet(text, UnshownMarks);
    return width(text);
}

void DropTokensWithoutAlnum(std::vector<TPlacedWord>& tokens)
{
    std::erase_if(tokens, [](const TPlacedWord& token) { return !WideHasAlphaNum(token.Text); });
}

bool WideSameWords(const QString& a, const QString& b)
{
    const auto wordsOf = [](const QString& text) {
        auto tokens = WideSplitWordsWithPos(text);
        DropTokensWithoutAlnum(tokens);
        return tokens;
    };
    return std::ranges::equal(wordsOf(a), wordsOf(b), {}, &TPlacedWord::Text, &TPlacedWord::Text);
}
