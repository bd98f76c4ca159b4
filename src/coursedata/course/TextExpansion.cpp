#include "coursedata/course/TextExpansion.h"

#include "base/VekClasses.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/Scores.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr int NoScore = -1;

// Where the next "[...]" lies, from the opening bracket to behind the closing one.
struct TBrackets
{
    qsizetype Start;
    qsizetype End;
};

std::optional<TBrackets> FindBrackets(const QString& text, qsizetype from)
{
    const auto start = text.indexOf(u'[', from);
    const auto closer = start < 0 ? -1 : text.indexOf(u']', start);
    return closer < 0 ? std::nullopt : std::optional(TBrackets{start, closer + 1});
}

// Replaces bracket pairs by what `replace` makes of their content; it returns nothing for a pair that is to stay.
// With `rescan` the search goes on at the replacement itself, so that a bracket it brings in pairs with a later one.
template <class Replace>
QString ReplaceBrackets(QString text, Replace replace, bool rescan = false)
{
    qsizetype from = 0;
    while (const auto brackets = FindBrackets(text, from)) {
        const auto [start, end] = *brackets;
        const std::optional<QString> replacement = replace(text.mid(start + 1, end - start - 2));
        if (replacement)
            text.replace(start, end - start, *replacement);
        from = !replacement ? end : rescan ? start : start + replacement->size();
    }
    return text;
}

class TReferenceExpander
{
public:
    explicit TReferenceExpander(TLanguage language) : language_(language) {}

    QString Expand(const QString& text)
    {
        return ReplaceBrackets(text, [this](const QString& content) {
            return content.startsWith(u'#') ? std::optional(TextOf(StrToInt(content.mid(1)))) : std::nullopt;
        });
    }

private:
    // Texts that refer to each other many times over grow without bound even when there is no cycle.
    static constexpr int MaxReferences = 10000;
    static constexpr int MaxDepth = 64;

    QString TextOf(int id)
    {
        if (language_ == LANG_NONE || open_.contains(id) || open_.size() >= MaxDepth || ++references_ > MaxReferences)
            return EmptyMark;
        TMultiLangText texts;
        TextpoolInterface().GetMultiLangText(texts, id);
        if (!texts.GetStrings(language_))
            return EmptyMark;
        open_.append(id);
        QString text = Expand(texts.GetText(language_));
        open_.removeLast();
        return text;
    }

    TLanguage language_;
    QList<int> open_;
    int references_ = 0;
};

// A score on a bound that two ranges share belongs to the later one. -1 when no range holds it.
int RangeIndexOf(int score, QString rangeList)
{
    const QStringList ranges = SplitCommaText(rangeList.remove(u'[').remove(u']'), u'|', true);
    for (int index = int(ranges.size()) - 1; index >= 0; --index) {
        const auto dots = ranges[index].indexOf(u"..");
        if (dots < 0)
            continue;
        const auto low = std::uint16_t(StrToIntDef(ranges[index].left(dots), 0));
        const auto high = std::uint16_t(StrToIntDef(ranges[index].mid(dots + 2), 0));
        if (low != high && low <= score && score <= high)
            return index;
    }
    return -1;
}

class TResultExpander
{
public:
    explicit TResultExpander(const IResultNode* node)
        : node_(node), results_(node ? node->GetCategoryResults() : nullptr),
          score_(results_ ? results_->GetAverage(AllSkillCategories) : NoScore)
    {}

    // The content is "(n)" and the alternatives.
    QString ChooseAlternative(const QString& content) const
    {
        const int list =
            content.size() >= 3 && content[0] == u'(' && content[2] == u')' ? content[1].unicode() - '0' : -1;
        if (list < 0 || list > IResultNode::ResultRangeCount)
            throw Exception("Range specifier missing!");
        if (score_ < 0)
            return "«unassigned»";
        const int index = RangeIndexOf(score_, RangeList(list));
        if (index < 0)
            return "«error»";
        const QStringList alternatives = SplitCommaText(content.mid(3), u'|', true);
        if (index >= alternatives.size())
            throw EListError(Format("List index out of bounds (%d)", index));
        return alternatives[index];
    }

    QString ExpandCodes(QString text) const
    {
        constexpr QStringView Prefix = u"\\R";
        for (auto at = text.indexOf(Prefix); at >= 0 && at + Prefix.size() < text.size();) {
            const auto letterAt = at + Prefix.size();
            const QString argument = text[letterAt] == u'F' ? text.mid(letterAt + 1, 1) : QString();
            const QString value = ValueOfCode(text[letterAt], argument);
            text.replace(at, Prefix.size() + 1 + argument.size(), value);
            // The search goes on two characters after the code, whatever took its place: a code right behind one
            // that became "?" or nothing is left as written.
            at = text.indexOf(Prefix, at + Prefix.size());
        }
        return text;
    }

private:
    QString RangeList(int number) const
    {
        const TCourseSettings& settings = Settings();
        const QString global[] = {settings.GlobalResultRange, settings.GlobalResultRange1, settings.GlobalResultRange2,
                                  settings.GlobalResultRange3};
        const std::string own = number > 0 ? node_->GetResultRange(number) : std::string();
        return own.empty() ? global[number] : AnsiToWide(own);
    }

    QString ValueOfCode(QChar letter, const QString& argument) const
    {
        // In the order of the skill categories.
        constexpr QStringView CategoryLetters = u"PGVCLT";
        if (const auto category = CategoryLetters.indexOf(letter); category >= 0)
            return results_ ? ScoreText(results_->GetAverage(ToSkillBit(TSkillCategory(category)))) : UnknownMark;
        if (letter == u'X')
            return ScoreText(score_);
        if (letter == u'Y')
            return Format("\\R%d", GetScoreClass(score_));
        if (letter == u'F')
            return argument.isEmpty() ? UnknownMark : FolderResult(StrToInt(argument));
        return {};
    }

    QString FolderResult(int index) const
    {
        return results_ && index < results_->ResultCount() ? QString::number(results_->GetResult(index).Percent)
                                                           : UnknownMark;
    }

    static QString ScoreText(int score) { return score == NoScore ? "?" : QString::number(score); }

    const IResultNode* node_;
    const TCategoryFolderResultWrapper* results_;
    int score_;
};

} // namespace

QString ExpandTextReferences(const QString& text, TLanguage language)
{
    return TReferenceExpander(language).Expand(text);
}

QString ExpandExtroProps(QString text, const IResultNode& node)
{
    for (int number = 1; number <= IResultNode::ExtroPropCount; ++number) {
        QString value = DecodeMarkedText(node.GetExtroProp(number));
        text.replace(Format("[$%s%d]", "ExtroProp", number),
                     TrimRight(value.replace("\\n", "\r\n").replace("\\t", "\t")));
    }
    return text;
}

QString ExpandResultRanges(QString text, const IResultNode* node)
{
    const TResultExpander expander(node);
    return expander.ExpandCodes(ReplaceBrackets(
        std::move(text), [&](const QString& content) { return expander.ChooseAlternative(content); }, true));
}
