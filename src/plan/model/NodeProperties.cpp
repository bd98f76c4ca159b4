#include "plan/model/NodeProperties.h"

#include "base/BFMisc.h"
#include "coursedata/course/PropertyList.h"
#include "coursedata/course/XmlText.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"

#include <limits>
#include <unordered_map>

namespace {

constexpr const char* StateNames[] = {"npsReadOnly",
                                      "npsSentenceExercise",
                                      "npsShowSolved",
                                      "npsTestable",
                                      "npsQuickCheckContainer",
                                      "npsDone",
                                      "npsNameStored",
                                      "npsBookmarkVisible",
                                      "npsBookmarkCollapsed",
                                      "npsBookmarkOutline",
                                      "npsExpanded",
                                      "npsTop",
                                      "npsContentResultAvailable",
                                      "npsPronunciationResultAvailable",
                                      "npsGrayed",
                                      "npsHideGrammar"};
constexpr const char* NodeTypeNames[] = {"inNone",       "inRoot",     "inCourse",   "inFolder",
                                         "inDialog",     "inUnitText", "inExercise", "inWord",
                                         "inWordFolder", "inQuery",    "inTrainer",  "inConversation"};
constexpr const char* BooleanNames[] = {"False", "True"};

std::int64_t InRange(std::int64_t value, std::int64_t lowest, std::int64_t highest)
{
    if (value < lowest || value > highest)
        throw ERangeError("Range check error");
    return value;
}

int Ordinal(const TVariant& value, std::span<const char* const> names)
{
    if (value.Type() == TVariant::Kind::Boolean)
        return value.AsBoolean();
    if (value.Type() != TVariant::Kind::Text)
        return int(InRange(value.AsInt64(), 0, std::ssize(names) - 1));
    const QString name = value.AsString();
    for (int ordinal = 0; ordinal < std::ssize(names); ++ordinal) {
        if (name.compare(QLatin1String(names[ordinal]), Qt::CaseInsensitive) == 0)
            return ordinal;
    }
    throw EConvertError(Format("Invalid property value \"%s\"!", name));
}

// For each type of property: its kind, when a field holds its default, and its way to and from the stored form.
namespace Codec {

template <class Range, int Default = 0>
struct Ranged
{
    static constexpr PropKind Kind = PropKind::Integer;
    static bool IsDefault(int field) { return field == Default; }
    static TVariant Store(int field) { return Range(field); }
    static int Load(const TVariant& value)
    {
        return int(InRange(value.AsInt64(), std::numeric_limits<Range>::min(), std::numeric_limits<Range>::max()));
    }
};
using Int8 = Ranged<std::int8_t>;
using Integer = Ranged<std::int32_t>;
using Cardinal = Ranged<std::uint32_t>;
using NodeID = Ranged<std::uint32_t, -1>;

struct Boolean
{
    static constexpr PropKind Kind = PropKind::Enumeration;
    static bool IsDefault(bool field) { return !field; }
    static TVariant Store(bool field) { return BooleanNames[field]; }
    static bool Load(const TVariant& value) { return Ordinal(value, BooleanNames); }
};

struct NodeType
{
    static constexpr PropKind Kind = PropKind::Enumeration;
    static bool IsDefault(TSagiNodeType) { return false; }
    static TVariant Store(TSagiNodeType field) { return NodeTypeNames[field]; }
    static TSagiNodeType Load(const TVariant& value) { return TSagiNodeType(Ordinal(value, NodeTypeNames)); }
};

struct DateTime
{
    static constexpr PropKind Kind = PropKind::Float;
    static bool IsDefault(TDateTime field) { return field == 0; }
    static TVariant Store(TDateTime field) { return PlanDateTimeToStr(field); }
    static TDateTime Load(const TVariant& value)
    {
        return value.Type() == TVariant::Kind::Text ? StrToPlanDateTime(value.AsString()) : value.AsReal();
    }
};

struct Text
{
    static constexpr PropKind Kind = PropKind::String;
    static bool IsDefault(const QString& field) { return field.isEmpty(); }
    static TVariant Store(const QString& field) { return field; }
    static QString Load(const TVariant& value) { return value.AsString(); }
};

struct WideText : Text
{
    static constexpr PropKind Kind = PropKind::WideString;
};

struct Percentage : Text
{
    static QString Load(const TVariant& value)
    {
        if (value.Type() == TVariant::Kind::Text && !IsIntOrPercent(value.AsString()))
            throw EConvertError(Format("Invalid integer or percentage value (%s)!", value.AsString()));
        return value.AsString();
    }
};

struct States
{
    static constexpr PropKind Kind = PropKind::Set;
    static bool IsDefault(TNodeProxy3States field) { return field == DefaultNodeStates; }
    static TVariant Store(TNodeProxy3States field)
    {
        QString names;
        for (int bit = 0; bit < std::ssize(StateNames); ++bit) {
            if (field.Has(TNodeProxy3State(1 << bit)))
                names.append(u',').append(QLatin1String(StateNames[bit]));
        }
        return QString(u'[' + names.mid(1) + u']');
    }
    static TNodeProxy3States Load(const TVariant& value)
    {
        static constexpr TCharSet Separators = "[], ";
        if (value.Type() == TVariant::Kind::Integer)
            return TNodeProxy3States::FromBits(value.AsInteger());
        TNodeProxy3States states;
        const QString text = value.AsString();
        for (QStringView rest = text; PWideSkipWhile(rest, Separators), !rest.isEmpty();)
            states.Include(TNodeProxy3State(1 << Ordinal(PWideReadUntil(rest, Separators), StateNames)));
        return states;
    }
};

} // namespace Codec

enum class StoredRule
{
    Always,
    Never,
    OnClipboard,
    IfNamed,
    IfDated,
    IfTimed,
    IfBookmarked,
    IfTestFolder,
    IfScored,
    IfCounted
};

// What is not stored is taken from the course, or summed up, when the plan is loaded.
bool IsStored(const TNodeProxy3& node, StoredRule rule, bool storeAll)
{
    const TSagiNodeType kind = node.SagiNodeType;
    const bool isCounted = kind == inCourse || kind == inExercise;
    switch (rule) {
    case StoredRule::Always:
        return true;
    case StoredRule::Never:
        return false;
    case StoredRule::OnClipboard:
        return storeAll;
    case StoredRule::IfNamed:
        return storeAll || node.GetNameStored();
    case StoredRule::IfDated:
        return isCounted || kind == inDialog || kind == inWord;
    case StoredRule::IfTimed:
        // Every kind that a screen's time is added to.
        return isCounted || kind == inDialog || kind == inUnitText || kind == inWordFolder || kind == inConversation;
    case StoredRule::IfBookmarked:
        return node.GetBookmarkVisible();
    case StoredRule::IfTestFolder:
        return storeAll || (kind == inFolder && node.Test);
    case StoredRule::IfScored:
        return isCounted || kind == inWord;
    case StoredRule::IfCounted:
        return isCounted;
    }
    return false;
}

struct TPropertyRow
{
    std::string_view Name;
    PropKind Kind;
    StoredRule Stored;
    TVariant (*Get)(const TNodeProxy3&);
    void (*Set)(TNodeProxy3&, const TVariant&);
};

template <class Type, auto Field>
constexpr TPropertyRow MakeRow(std::string_view name, StoredRule stored)
{
    return {
        name, Type::Kind, stored,
        [](const TNodeProxy3& node) { return Type::IsDefault(node.*Field) ? TVariant() : Type::Store(node.*Field); },
        [](TNodeProxy3& node, const TVariant& value) { node.*Field = Type::Load(value); }};
}

constexpr TPropertyRow Rows[] = {
#define PROPERTY(name, type, stored) MakeRow<Codec::type, &TNodeProxy3::name>(#name, StoredRule::stored),
#include "plan/model/NodePropertyRows.inc"
#undef PROPERTY
};

// Visits the rows of the properties that are not at their default. Most are, so the test is made in line.
template <class Visit>
void ForEachSetProperty(const TNodeProxy3& node, Visit visit)
{
    const TPropertyRow* row = Rows;
#define PROPERTY(name, type, stored)                                                                                   \
    if (!Codec::type::IsDefault(node.name))                                                                            \
        visit(*row);                                                                                                   \
    ++row;
#include "plan/model/NodePropertyRows.inc"
#undef PROPERTY
}

const TPropertyRow* FindRow(std::string_view name)
{
    using TRowsByName = std::unordered_map<std::string, const TPropertyRow*>;
    static const TRowsByName rowsByName = [] {
        TRowsByName rows;
        for (const TPropertyRow& row : Rows)
            rows.emplace(AnsiUpperCase(row.Name), &row);
        return rows;
    }();
    const auto found = rowsByName.find(AnsiUpperCase(name));
    return found == rowsByName.end() ? nullptr : found->second;
}

bool IsUtf8Encoded(const TPropertyRow& row)
{
    return row.Kind == PropKind::WideString && row.Name != "Name";
}

std::string ToAttribute(const TPropertyRow& row, const TVariant& value)
{
    if (row.Kind == PropKind::Integer)
        return std::to_string(value.AsInt64());
    const QString text = value.AsString();
    if (IsUtf8Encoded(row))
        return Utf8Encode(text);
    if (row.Kind == PropKind::WideString || !FitsAnsi(text))
        return EncodeXmlText(text);
    // Reading decodes character references, so a text that holds one as typed is written encoded.
    std::string narrow = WideToAnsi(text);
    return DecodeXmlText(narrow) == text ? narrow : EncodeXmlText(text);
}

QString FromAttribute(const TPropertyRow& row, const std::string& attribute)
{
    return IsUtf8Encoded(row) ? Utf8Decode(attribute) : DecodeXmlText(attribute);
}

} // namespace

void TNodeProxy3::Assign(const TNodeProxy3& source)
{
    CaptionText = source.CaptionText;
    ParentID = source.ParentID;
    ForEachSetProperty(source, [&](const TPropertyRow& row) { row.Set(*this, row.Get(source)); });
}

PropKind GetPropKindByName(std::string_view name)
{
    const TPropertyRow* row = FindRow(name);
    return row ? row->Kind : PropKind::None;
}

TVariant GetStoredPropValueByName(const TNodeProxy3& node, std::string_view name)
{
    const TPropertyRow* row = FindRow(name);
    if (!row)
        throw Exception(Format("Unknown property \"%s\"!", name));
    return row->Get(node);
}

bool SetPropValueByName(TNodeProxy3& node, std::string_view name, const TVariant& value)
{
    const TPropertyRow* row = FindRow(name);
    if (row)
        row->Set(node, value);
    return row != nullptr;
}

void NodeToProperties(const TNodeProxy3& node, TPropertyList& attributes, bool storeAll)
{
    ForEachSetProperty(node, [&](const TPropertyRow& row) {
        if (IsStored(node, row.Stored, storeAll))
            attributes.WriteValue(row.Name, ToAttribute(row, row.Get(node)));
    });
}

void PropertiesToNode(TNodeProxy3& node, const TPropertyList& attributes)
{
    for (const auto& [name, value] : attributes) {
        if (const TPropertyRow* row = FindRow(name))
            row->Set(node, FromAttribute(*row, value));
    }
}

bool MatchesPropertyText(const TNodeProxy3& node, const QString& nameAndValue)
{
    const TVariant value = GetStoredPropValueByName(node, WideToAnsi(nameAndValue.section(u'=', 0, 0)));
    return SameText(value.AsString(), nameAndValue.section(u'=', 1));
}

std::string CategoryResultPropName(TSkillCategory category, CategoryResultField field)
{
    constexpr const char* FieldNames[] = {"ContentAvailableCount", "ContentResultCount", "ContentResultSum"};
    if (category >= TSkillCategory::None)
        return {};
    return std::string(SkillShortNames[int(category)]) + FieldNames[int(field)];
}
