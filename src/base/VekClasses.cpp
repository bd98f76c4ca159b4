#include "base/VekClasses.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"

namespace {

TMultiLangText::TLoader& Loader()
{
    static TMultiLangText::TLoader loader;
    return loader;
}

int CategoryIndex(TSkillCategory category)
{
    if (int(category) >= SkillCategoryCount)
        throw ERangeError("Category out of bounds!");
    return int(category);
}

} // namespace

void TMultiLangText::SetLoader(TLoader loader)
{
    Loader() = std::move(loader);
}

void TMultiLangText::AddStrings(QStringList lines, TLanguage language)
{
    entries_.push_back({std::move(lines), language});
}

const QStringList* TMultiLangText::GetStrings(TLanguage language) const
{
    const auto found = std::ranges::find(entries_, language, &TEntry::Language);
    return found == entries_.end() ? nullptr : &found->Lines;
}

QString TMultiLangText::GetText(TLanguage language) const
{
    const QStringList* lines = GetStrings(language);
    return lines ? TrimRight(JoinLines(*lines)) : Format("«empty|%s»", LanguageName(language));
}

QString TMultiLangText::GetTextAt(int index) const
{
    return index >= 0 && index < Count() ? JoinLines(entries_[index].Lines) : QString();
}

void TMultiLangText::LoadText(int textID, bool quiet)
{
    Clear();
    if (textID != 0 && Loader())
        Loader()(*this, textID, quiet);
}

void TMultiLangText::Assign(const TMultiLangText* source)
{
    entries_ = source ? source->entries_ : std::vector<TEntry>();
}

TCategoryResult& TCategoryResult::operator+=(const TCategoryResult& other)
{
    ResultSum += other.ResultSum;
    ResultCount += other.ResultCount;
    AvailableCount += other.AvailableCount;
    return *this;
}

TFolderResult TCategoryFolderResultWrapper::GetResult(int index) const
{
    return index >= 0 && index < ResultCount() ? results_[index] : TFolderResult{};
}

const TCategoryResult& TCategoryFolderResultWrapper::GetCategory(TSkillCategory category) const
{
    return categories_[CategoryIndex(category)];
}

void TCategoryFolderResultWrapper::SetCategory(TSkillCategory category, const TCategoryResult& result)
{
    categories_[CategoryIndex(category)] = result;
}

int TCategoryFolderResultWrapper::GetAverage(TSkillCategories categories) const
{
    TCategoryResult total;
    for (int category = 0; category < SkillCategoryCount; ++category) {
        if (categories.Has(ToSkillBit(TSkillCategory(category))))
            total += categories_[category];
    }
    return total.ResultCount < 1 ? -1 : total.ResultSum / total.ResultCount;
}

void TCommentList::SetComments(const QString& key, const QString& text)
{
    if (!text.isEmpty())
        comments_[key] = SplitLines(text);
}

QString TCommentList::TakeRandomComment(const QString& key, bool remove)
{
    const auto found = comments_.find(key);
    if (found == comments_.end() || found->second.isEmpty())
        return {};
    QStringList& comments = found->second;
    const int index = Random(int(comments.size()));
    return remove ? comments.takeAt(index) : comments.at(index);
}

TCommentList& CommentList()
{
    static TCommentList list;
    return list;
}

THelpTipList::THelpTipList(bool strict) : Strict(strict)
{
    for (const THelpTipData& tip : HelpTips())
        tips_.emplace(tip.Name, tip);
}

THelpTipData THelpTipList::GetTip(const QString& name) const
{
    if (const auto found = tips_.find(name); found != tips_.end())
        return found->second;
    if (Strict)
        throw EListError(Format("Unknown index %s!", name));
    return {};
}

void TStringCycle::SetText(const QString& text)
{
    lines_ = SplitLines(text);
    position_ = 0;
}

void TStringCycle::RemoveStrings(const QString& text)
{
    for (const QString& line : SplitLines(text))
        lines_.removeAll(line);
}

QString TStringCycle::Next()
{
    if (position_ >= lines_.size())
        return {};
    QString line = lines_[position_];
    if (++served_ >= RepeatCount) {
        served_ = 0;
        position_ = (position_ + 1) % int(lines_.size());
    }
    return line;
}
