#include "coursedata/course/FeatureIF.h"

#include "base/Lists.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"

#include <algorithm>

namespace {

struct TKindInfo
{
    FeatureKind Kind;
    const char* TableName;
    int DefaultID;
    bool Optional;
};

constexpr TKindInfo Kinds[] = {{FeatureKind::Grammar, "_GF.ADB", 90112, false},
                               {FeatureKind::Content, "_CF.ADB", 91084, false},
                               {FeatureKind::Intention, "_IF.ADB", 92024, false},
                               {FeatureKind::Pronunciation, "_PF.ADB", 93000, true}};

std::optional<std::size_t> IndexOfKind(FeatureKind kind)
{
    const auto* info = std::ranges::find(Kinds, kind, &TKindInfo::Kind);
    return info == std::end(Kinds) ? std::nullopt : std::optional<std::size_t>(info - Kinds);
}

TFeatureList ReadFeatures(const char* tableName)
{
    TATable table;
    OpenCourseTable(table, tableName);
    TFeatureList list;
    for (const TRow row(table); !table.IsEof(); table.Next()) {
        TFeatureEntry entry{row.Integer("FEATURELEVEL"), row.Integer("ID"), row.Integer("TEXTID"), {}, {}};
        TextpoolInterface().GetMultiLangText(entry.Texts, entry.TextID);
        entry.Text = entry.Texts.GetText(ProjectInterface().GetCourseLanguage());
        list.Add(std::move(entry));
    }
    return list;
}

} // namespace

int TFeatureList::IndexOf(int id) const
{
    const auto found = indexByID_.find(id);
    return found == indexByID_.end() ? -1 : found->second;
}

void TFeatureList::Add(TFeatureEntry entry)
{
    if (!indexByID_.emplace(entry.ID, Count()).second)
        RaiseDuplicateEntry();
    entries_.push_back(std::move(entry));
}

void TFeatureInterface::LoadFeatures()
{
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (!Kinds[i].Optional || Baggage().FileExists(Kinds[i].TableName))
            lists_[i] = ReadFeatures(Kinds[i].TableName);
}

const TFeatureList& TFeatureInterface::List(FeatureKind kind) const
{
    static const TFeatureList none;
    const auto index = IndexOfKind(kind);
    return index ? lists_[*index] : none;
}

QString TFeatureInterface::GetNames(FeatureKind kind, std::string_view ids, bool skipDefault, TLanguage language) const
{
    const auto kindIndex = IndexOfKind(kind);
    if (!kindIndex)
        return EmptyMark;
    const TFeatureList& list = lists_[*kindIndex];
    QString names;
    for (const int id : ParseIDList(ids)) {
        const int index = list.IndexOf(id);
        if (index < 0 || (skipDefault && id == Kinds[*kindIndex].DefaultID))
            continue;
        const QString name = list[index].Texts.GetText(language);
        if (kind != FeatureKind::Grammar || name != UnknownMark)
            names += names.isEmpty() ? name : ", " + name;
    }
    return names.isEmpty() ? EmptyMark : names;
}

std::string TFeatureInterface::ExpandFeatures(std::string_view ids, FeatureKind kind) const
{
    if (!IndexOfKind(kind))
        return std::string(ids);
    const TFeatureList& list = List(kind);
    TSortedIDList expanded;
    for (const int id : ParseIDList(ids)) {
        expanded.Add(id);
        if (const int top = list.IndexOf(id); top >= 0)
            for (int i = top + 1; i < list.Count() && list[i].FeatureLevel > list[top].FeatureLevel; ++i)
                expanded.Add(list[i].ID);
    }
    return expanded.GetCommaText();
}

bool IsRegularTextID(int id)
{
    return std::ranges::find(Kinds, id, &TKindInfo::DefaultID) == std::end(Kinds);
}
