#include "coursedata/settings/PropertyTrustees.h"

#include "coursedata/settings/PropertyParser.h"
#include "coursedata/settings/SettingsText.h"
#include "coursedata/settings/TypeParser.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"

#include <algorithm>

bool ShowTrusteeErrors = true;
bool AbortOnTrusteeError = true;

namespace {

// A text of a few characters could otherwise ask for all memory, or for all of the stack.
constexpr int MaxChildren = 65536;
constexpr int MaxDepth = 32;

struct TPathStep
{
    QString Name;
    std::optional<int> Index;
};

// Takes "Name" or "Name[3]", and the separator behind it, off the front of a path.
TPathStep TakeStep(QStringView& path)
{
    qsizetype end = 0;
    while (end < path.size() && path[end] != u'.' && path[end] != u'[')
        ++end;
    TPathStep step{path.first(end).toString()};
    if (path.sliced(end).startsWith(u'[')) {
        int index = 0;
        for (++end; end < path.size() && path[end] >= u'0' && path[end] <= u'9'; ++end)
            index = std::min(index * 10 + path[end].digitValue(), MaxChildren);
        step.Index = index;
        if (!path.sliced(end).startsWith(u']'))
            TPropertyTrustee::ReportError("Unfinished array reference for " + path.toString());
        ++end;
    }
    path = path.mid(end + 1);
    return step;
}

// A member's number, as a hand-made text may give it ("0" for False), or else the member of that name; -1 for
// neither.
int EnumOrdinal(const TWideTypeInfo& type, const QString& text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber && number >= 0 && number < type.EnumNames.size() ? number : EnumNameIndex(type, text);
}

} // namespace

TPropertyTrustee::TPropertyTrustee()
{
    TypeDefinitions().trustees_.push_back(this);
}

TPropertyTrustee::~TPropertyTrustee()
{
    std::erase(TypeDefinitions().trustees_, this);
}

void TPropertyTrustee::SetDefinitions(const QString& text)
{
    definitions_ = text;
    DropNodes();
    try {
        TPropertyParser(*this).Parse();
    } catch (const Exception&) {
        DropNodes();
    }
    EvaluateConditions();
}

void TPropertyTrustee::DropNodes()
{
    properties_.clear();
    childCount_ = 0;
}

void TPropertyTrustee::LoadValues(const QString& text, bool toDefault)
{
    TSettingsTextReader reader(text);
    while (const auto entry = reader.Next()) {
        // Of some hundred settings, the author must learn which one holds a value of the wrong kind.
        const auto named = [&](const Exception& error) {
            return Format("%s = \"%s\": %s", entry->Path, entry->Value, error.Message());
        };
        try {
            Store(entry->Path, entry->Value.isEmpty() ? TVariant() : TVariant(entry->Value), toDefault);
        } catch (const EVariantError& error) {
            throw EVariantError(named(error));
        } catch (const EConvertError& error) {
            throw EConvertError(named(error));
        }
    }
}

TVariant TPropertyTrustee::GetValue(const QString& name)
{
    if (const TPropertyInfo* node = FindNode(name))
        return node->Value;
    ReportError(name + " is an invalid property identifier.");
    return {};
}

void TPropertyTrustee::SetValue(const QString& name, const TVariant& value)
{
    Store(name, value, false);
}

void TPropertyTrustee::SetDefaultValue(const QString& name, const TVariant& value)
{
    Store(name, value, true);
}

void TPropertyTrustee::Store(const QString& name, const TVariant& value, bool toDefault)
{
    TPropertyInfo* node = FindNode(name);
    if (!node) {
        ReportError(Format("Property %s not found.", name));
        return;
    }
    AssignValue(*node, value, toDefault);
    Change();
}

TPropertyInfo* TPropertyTrustee::FindNode(const QString& path)
{
    QStringView rest = path;
    TPathStep step = TakeStep(rest);
    const auto found = properties_.find(step.Name);
    if (found == properties_.end())
        return nullptr;

    for (TPropertyInfo* node = &found->second;;) {
        if (node->Type->Kind == TypeKind::Array) {
            if (!step.Index)
                return nullptr;
            node = &ElementOf(*node, *step.Index);
        }
        if (node->Type->Kind != TypeKind::Record)
            return node;
        if (rest.isEmpty())
            return nullptr;
        // A name that is no member is passed over.
        step = TakeStep(rest);
        if (const int member = RecordMemberIndex(*node->Type, step.Name); member >= 0)
            node = &MemberOf(*node, member);
    }
}

TPropertyInfo& TPropertyTrustee::AddProperty(const QString& name, const TWideTypeInfo& type)
{
    TPropertyInfo& node = properties_[name] = {.Name = name, .Type = &type};
    CreateFixedElements(node);
    return node;
}

TPropertyInfo& TPropertyTrustee::ElementOf(TPropertyInfo& array, int index)
{
    if (index < 0 || index >= MaxChildren)
        throw ERangeError(Format("Array index of %s out of bounds", array.Name));
    for (auto count = std::ssize(array.Children); count <= index; ++count)
        array.Children.push_back(CreateChild(array, Format("[%d]", count), *array.Type->BaseType));
    return *array.Children[index];
}

TPropertyInfo& TPropertyTrustee::MemberOf(TPropertyInfo& record, int index)
{
    const TRecordMember& member = record.Type->Members.at(index);
    record.Children.resize(record.Type->Members.size());
    auto& slot = record.Children[index];
    if (!slot) {
        slot = CreateChild(record, member.Name, *member.Type);
        slot->Applicability = record.Applicability;
    }
    return *slot;
}

std::unique_ptr<TPropertyInfo> TPropertyTrustee::CreateChild(const TPropertyInfo& parent, QString name,
                                                             const TWideTypeInfo& type)
{
    if (parent.Depth >= MaxDepth)
        throw ERangeError("Properties are nested too deeply");
    if (childCount_ >= MaxChildren)
        throw ERangeError("Too many array elements and record members");
    ++childCount_;
    auto child = std::make_unique<TPropertyInfo>(TPropertyInfo{.Name = std::move(name),
                                                               .Type = &type,
                                                               .NoDefault = parent.NoDefault,
                                                               .Enabled = parent.Enabled,
                                                               .Depth = parent.Depth + 1});
    CreateFixedElements(*child);
    return child;
}

void TPropertyTrustee::CreateFixedElements(TPropertyInfo& node)
{
    if (node.Type->Kind == TypeKind::Array && node.Type->Count > 0)
        ElementOf(node, node.Type->Count - 1);
}

void TPropertyTrustee::AssignValue(TPropertyInfo& node, const TVariant& value, bool toDefault)
{
    (toDefault ? node.DefaultValue : node.Value) = value.IsEmpty() ? value : Convert(*node.Type, value);
}

TVariant TPropertyTrustee::Convert(const TWideTypeInfo& type, const TVariant& value) const
{
    const bool isInteger = value.Type() == TVariant::Kind::Integer;
    switch (type.Kind) {
    case TypeKind::Integer:
    case TypeKind::Char:
        return value.AsInteger();
    case TypeKind::Enumeration:
        return isInteger ? value.AsInteger() : EnumOrdinal(type, value.AsString());
    case TypeKind::Float:
        return value.Type() == TVariant::Kind::Text ? TVariant(StrToFloat(value.AsString())) : value;
    case TypeKind::Set: {
        if (isInteger)
            return value.AsInteger();
        const QString text = value.AsString();
        TParserStream source(text);
        TSimpleDefinitionParser lexer(source, true, OnError);
        if (lexer.CurrentToken() != u'[')
            lexer.RaiseParseError("[ expected");
        return ReadSetConstructor(lexer, type);
    }
    case TypeKind::String:
    case TypeKind::WideChar:
    case TypeKind::WideString:
        return value.AsString();
    case TypeKind::Blob:
        return value;
    default: // arrays and records have their values in their children
        return {};
    }
}

bool TPropertyTrustee::IsDefault(const TPropertyInfo* node)
{
    if (!node || !node->Type)
        return true;
    // An array remembers no default length, so any element counts as a change.
    if (node->Type->Kind == TypeKind::Array)
        return node->Children.empty();
    if (node->Type->Kind == TypeKind::Record)
        return std::all_of(node->Children.begin(), node->Children.end(),
                           [](const auto& member) { return IsDefault(member.get()); });
    const bool eitherEmpty = node->Value.IsEmpty() || node->DefaultValue.IsEmpty();
    if (node->Type->Kind == TypeKind::Float && !eitherEmpty)
        return node->Value.AsReal() == node->DefaultValue.AsReal();
    return node->Value == node->DefaultValue;
}

void TPropertyTrustee::AddListener(IPropertyListener& listener)
{
    listeners_.push_back(&listener);
}

void TPropertyTrustee::RemoveListener(IPropertyListener& listener)
{
    std::erase(listeners_, &listener);
}

void TPropertyTrustee::Change()
{
    // A copy, because a listener may remove itself.
    for (IPropertyListener* listener : std::vector(listeners_))
        listener->PropertiesChanged(*this);
    if (OnChange)
        OnChange(*this);
}

void TPropertyTrustee::ReportError(const QString& message)
{
    if (ShowTrusteeErrors)
        ShowError(message, "Error");
    if (AbortOnTrusteeError)
        throw EAbort();
}
