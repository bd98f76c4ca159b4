#include "coursedata/dictionary/DictUtils.h"

#include "base/BFMisc.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

namespace {

constexpr TCharSet ListMarks = " ,;";
constexpr TCharSet MarkableChars = LettersAndDigits + "'-\x86\x87\xA0\xAA\xB0\xB2\xB3\xB9\xBA";

// Where a part between two marks lies, with the marks.
struct TEnclosed
{
    qsizetype Start;
    qsizetype Length;
    QString Inner;
};

std::optional<TEnclosed> FindEnclosed(const QString& text, QStringView opener, QChar closer, qsizetype from = 0)
{
    const qsizetype start = text.indexOf(opener, from);
    const qsizetype end = start < 0 ? -1 : text.indexOf(closer, start);
    if (end < 0)
        return std::nullopt;
    return TEnclosed{start, end + 1 - start, text.mid(start + opener.size(), end - start - opener.size())};
}

std::optional<TEnclosed> FindMarker(const QString& text, qsizetype from)
{
    return FindEnclosed(text, u"[#", u']', from);
}

QString TakeEnclosed(QString& text, QStringView opener, QChar closer)
{
    QStringList parts;
    for (auto part = FindEnclosed(text, opener, closer); part; part = FindEnclosed(text, opener, closer, part->Start)) {
        parts << Trim(part->Inner);
        text.remove(part->Start, part->Length);
    }
    return Trim(JoinLines(parts));
}

QString JoinList(QStringList parts, TLanguage language)
{
    parts.removeAll(QString());
    return parts.join(GetListSeparator(language));
}

} // namespace

QString GetListSeparator(TLanguage language)
{
    return language == LANG_JAPANESE ? "、" : ", ";
}

QString FormatTranslationText(const TTranslations& translations, const QString& extra1, const QString& extra2,
                              TLanguage language)
{
    const auto& [primary, secondary, sentences] = translations;
    const QString words =
        primary.isEmpty() || secondary.isEmpty() ? primary + secondary : Format("[%s], %s", primary, secondary);
    const QString list = JoinList({words, extra1, extra2}, language);
    return sentences.isEmpty() ? list : list + "\r\n" + WrapSentenceLines(sentences);
}

TTranslations ParseTranslationText(QString text)
{
    TTranslations translations;
    translations.Sentences = ExtractSentenceParts(text);
    text = Trim(text);
    if (const auto first = FindEnclosed(text, u"[", u']')) {
        text = WideTrimRightSet(text.left(first->Start), ListMarks) + text.mid(first->Start);
        translations.Primary = TakeEnclosed(text, u"[", u']');
        text = WideTrimRightSet(WideTrimLeftSet(text, ListMarks), ListMarks);
    }
    translations.Secondary = Trim(text);
    return translations;
}

QString WrapSentenceLines(const QString& sentences)
{
    QStringList lines = SplitLines(sentences);
    for (QString& line : lines)
        line = Format("<%s>", line);
    return lines.join("\r\n");
}

QString ExtractSentenceParts(QString& text)
{
    return TakeEnclosed(text, u"<", u'>');
}

std::vector<int> ExtractWordIDs(const QString& text)
{
    std::vector<int> ids;
    for (auto marker = FindMarker(text, 0); marker; marker = FindMarker(text, marker->Start + marker->Length))
        ids.push_back(StrToInt(marker->Inner));
    return ids;
}

bool ReplaceWordIDs(QString& text, TWordIDs* collect)
{
    auto marker = FindMarker(text, 0);
    while (const auto id = marker ? TryStrToInt(marker->Inner) : std::nullopt) {
        const QString word = DictionaryInterface().GetWord(*id);
        if (collect)
            collect->emplace(RemoveSuperscripts(word), *id);
        text.replace(marker->Start, marker->Length, word);
        marker = FindMarker(text, marker->Start + word.size());
    }
    text = RemoveSuperscripts(text);
    return !marker;
}

QString InsertWordIDs(const QString& text, const TWordIDs& words)
{
    static constexpr TCharSet WordOrParenthesis = MarkableChars + "(";
    QString result;
    for (QStringView rest = text; !rest.isEmpty();) {
        result += PWideReadUntil(rest, WordOrParenthesis);
        if (rest.startsWith(u'(')) {
            result += PWideReadUntil(rest, ")");
            continue;
        }
        const QString word = PWideReadWhile(rest, MarkableChars);
        const auto known = words.find(word);
        result += known == words.end() || word.isEmpty() ? word : Format("[#%d]", known->second);
    }
    return result;
}

QString FormatEntryText(QString word, const QString& part1, const QString& part2, bool replaceIDs, TLanguage language,
                        const QString& part3)
{
    if (replaceIDs)
        ReplaceWordIDs(word);
    return JoinList({word, part1, part2, part3}, language);
}

QString GrammarFlagsToText(int flags)
{
    QStringList names;
    for (std::size_t bit = 0; bit < GenderCodes.size(); ++bit) {
        if (flags >> bit & 1)
            names << GenderCodes[bit];
    }
    return names.join(u' ');
}

int GetLanguageFormCount(TLanguage language)
{
    if (language == LANG_GERMAN)
        return 7;
    return language == LANG_FRENCH || language == LANG_ITALIAN || language == LANG_SPANISH ? 6 : 0;
}
