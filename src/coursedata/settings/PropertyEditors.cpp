#include "coursedata/settings/PropertyEditors.h"

#include "base/BFMisc.h"
#include "base/Languages.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {

constexpr char InvalidValue[] = "Invalid property value";
constexpr char NoShortCut[] = "(None)";

enum ShortCutModifier
{
    scShift = 0x2000,
    scCtrl = 0x4000,
    scAlt = 0x8000
};

struct TKeyName
{
    int Key;
    const char* Name;
};

// Virtual key codes with the names that shortcut texts use.
constexpr TKeyName KeyNames[] = {
    {0x08, "BkSp"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},  {0x2E, "Del"},
};
constexpr int FirstFunctionKey = 0x70;
constexpr int FunctionKeyCount = 24;

QString KeyName(int key)
{
    for (const auto& [code, name] : KeyNames) {
        if (code == key)
            return name;
    }
    if (key >= FirstFunctionKey && key < FirstFunctionKey + FunctionKeyCount)
        return Format("F%d", key - FirstFunctionKey + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    return {};
}

int KeyOfName(const QString& name)
{
    for (const auto& [code, text] : KeyNames) {
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return code;
    }
    if (name.size() > 1 && name[0].toUpper() == u'F') {
        const int number = StrToIntDef(name.mid(1), 0);
        if (number >= 1 && number <= FunctionKeyCount)
            return FirstFunctionKey + number - 1;
    }
    if (name.size() == 1 && name[0].unicode() < 0x80 && name[0].isLetterOrNumber())
        return name[0].toUpper().unicode();
    return 0;
}

bool IsUnsignedLong(const TWideTypeInfo& type)
{
    return type.OrdType == OrdinalType::UnsignedLong;
}

void ThrowInvalid()
{
    throw EPropertyError(InvalidValue);
}

// An empty text is a list of no items, so that a list can be emptied again; an empty item between commas is refused.
QStringList CommaItems(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(u',');
}

} // namespace

// Shortcuts

QString ShortCutToText(int shortcut)
{
    const QString key = KeyName(shortcut & 0xFF);
    if (key.isEmpty())
        return {};
    QString text;
    if (shortcut & scShift)
        text += "Shift+";
    if (shortcut & scCtrl)
        text += "Ctrl+";
    if (shortcut & scAlt)
        text += "Alt+";
    return text + key;
}

int TextToShortCut(const QString& text)
{
    int modifiers = 0;
    QString rest = text;
    for (bool found = true; found;) {
        found = false;
        for (const auto& [modifier, prefix] : {std::pair{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}}) {
            if (rest.startsWith(prefix, Qt::CaseInsensitive) && rest.size() > int(strlen(prefix))) {
                modifiers |= modifier;
                rest = rest.mid(int(strlen(prefix)));
                found = true;
            }
        }
    }
    const int key = KeyOfName(rest);
    return key == 0 ? 0 : key | modifiers;
}

const std::vector<int>& StandardShortCuts()
{
    static const std::vector<int> shortcuts = [] {
        std::vector<int> list;
        for (int letter = 'A'; letter <= 'Z'; ++letter)
            list.push_back(scCtrl | letter);
        for (int letter = 'A'; letter <= 'Z'; ++letter)
            list.push_back(scCtrl | scAlt | letter);
        for (const int modifiers : {0, int(scCtrl), int(scShift), scShift | scCtrl}) {
            for (int key = FirstFunctionKey; key < FirstFunctionKey + 12; ++key)
                list.push_back(modifiers | key);
        }
        for (const int shortcut : {0x2D, scShift | 0x2D, scCtrl | 0x2D, 0x2E, scShift | 0x2E, scCtrl | 0x2E,
                                   scAlt | 0x08, scShift | scAlt | 0x08})
            list.push_back(shortcut);
        return list;
    }();
    return shortcuts;
}

// The base

TPropertyEditor::TPropertyEditor(IPropertyInspector* tree, std::vector<TEditedProperty> entries)
    : tree_(tree), entries_(std::move(entries))
{
    if (entries_.empty() || std::ranges::any_of(entries_, [](const auto& entry) { return !entry.Node; }))
        throw EPropertyError("A property editor needs the properties that it edits.");
}

TPropertyEditor::~TPropertyEditor() = default;

TPropertyInfo& TPropertyEditor::FirstNode() const
{
    return *entries_.front().Node;
}

const TWideTypeInfo* TPropertyEditor::PropertyType() const
{
    return FirstNode().Type;
}

TVariant TPropertyEditor::GetVarValue() const
{
    return FirstNode().Value;
}

double TPropertyEditor::GetFloatValue() const
{
    return GetVarValue().AsReal();
}

std::int64_t TPropertyEditor::GetOrdValue() const
{
    return GetVarValue().AsInt64();
}

QString TPropertyEditor::GetStrValue() const
{
    return GetVarValue().AsString();
}

QString TPropertyEditor::GetVisualValue()
{
    const TWideTypeInfo* type = PropertyType();
    if ((type && type->Kind == TypeKind::Record) || GetVarValue().IsEmpty())
        return "«unassigned»";
    return GetValue();
}

std::int64_t TPropertyEditor::GetValueCount()
{
    const TWideTypeInfo* type = PropertyType();
    const TWideTypeInfo* base = type && type->BaseType ? type->BaseType : type;
    return base ? base->MaxValue - base->MinValue + 1 : 0;
}

bool TPropertyEditor::IsDefault()
{
    return std::ranges::all_of(entries_, [](const auto& entry) { return TPropertyTrustee::IsDefault(entry.Node); });
}

QString TPropertyEditor::GetApplicability()
{
    return FirstNode().Applicability;
}

bool TPropertyEditor::GetEnabled()
{
    return FirstNode().Enabled;
}

QString TPropertyEditor::GetName()
{
    return FirstNode().Name;
}

void TPropertyEditor::Edit()
{
    if (!AutoFill())
        return;
    QStringList values;
    GetValues(values);
    if (values.isEmpty())
        return;
    if (GetAttributes() & paSortList)
        values.sort(Qt::CaseInsensitive);
    const qsizetype next = (values.indexOf(GetValue()) + 1) % values.size();
    SetValue(values[next]);
}

void TPropertyEditor::SetFloatValue(double value)
{
    SetVarValue(TVariant(value));
}

void TPropertyEditor::SetValue(const QString& text)
{
    SetVarValue(text.isEmpty() ? TVariant() : TVariant(text));
}

void TPropertyEditor::SetVarValue(const TVariant& value)
{
    for (const TEditedProperty& entry : entries_) {
        if (entry.Trustee)
            entry.Trustee->AssignValue(*entry.Node, value, false);
        else
            entry.Node->Value = value;
    }
    if (tree_) {
        tree_->NotifyPropertyTree(FirstNode().Name);
        tree_->RefreshPropertyTree(this);
    }
}

void TPropertyEditor::DrawText(QPainter& painter, const QString& text, int state, PropertyAlignment alignment,
                               const QRect& rect)
{
    const QFontMetrics metrics = painter.fontMetrics();
    QString shown = text;
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (metrics.horizontalAdvance(text) > rect.width()) {
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width() - 2);
        flags |= Qt::AlignLeft;
    } else {
        flags |= alignment == PropertyAlignment::Right    ? Qt::AlignRight
                 : alignment == PropertyAlignment::Center ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    }
    const QPen pen = painter.pen();
    const QPalette& palette = QApplication::palette();
    if (!(state & pdsEnabled)) {
        painter.setPen(palette.color(QPalette::Light));
        painter.drawText(rect.translated(1, 1), flags, shown);
        painter.setPen(palette.color(QPalette::Dark));
    } else if (state & pdsSelected) {
        painter.setPen(palette.color(QPalette::HighlightedText));
    }
    painter.drawText(rect, flags, shown);
    painter.setPen(pen);
}

void TPropertyEditor::ListMeasureWidth(const QString& text, const QFontMetrics& metrics, int& width)
{
    width = metrics.horizontalAdvance(text);
}

void TPropertyEditor::ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected)
{
    DrawText(painter, text, pdsEnabled | (selected ? pdsSelected : 0), PropertyAlignment::Left, rect);
}

int TPropertyEditor::ListMeasureHeight(const QFontMetrics&, int height)
{
    return height;
}

void TPropertyEditor::PropDrawName(QPainter& painter, const QRect& rect, bool selected)
{
    DrawText(painter, GetName(), (GetEnabled() ? pdsEnabled : 0) | (selected ? pdsSelected : 0),
             PropertyAlignment::Left, rect);
}

void TPropertyEditor::PropDrawValue(QPainter& painter, const QRect& rect, bool selected)
{
    if (AllEqual())
        DrawText(painter, GetVisualValue(), (GetEnabled() ? pdsEnabled : 0) | (selected ? pdsSelected : 0),
                 PropertyAlignment::Left, rect);
}

// Numbers

QString TIntegerProperty::GetValue()
{
    const std::int64_t value = GetOrdValue();
    return IsUnsignedLong(*PropertyType()) ? QString::number(std::uint32_t(value)) : QString::number(value);
}

void TIntegerProperty::SetValue(const QString& text)
{
    if (text.isEmpty())
        return SetVarValue(TVariant());
    const std::optional<std::int64_t> value = TryStrToInt64(text);
    if (!value)
        throw EConvertError("'" + text + "' is not a valid integer value");
    const TWideTypeInfo& type = *PropertyType();
    const bool inRange = IsUnsignedLong(type) ? std::uint64_t(*value) >= std::uint64_t(type.MinValue) &&
                                                    std::uint64_t(*value) <= std::uint64_t(type.MaxValue)
                                              : *value >= type.MinValue && *value <= type.MaxValue;
    if (!inRange)
        throw EPropertyError(Format("Value must be between %d and %d", type.MinValue, type.MaxValue));
    SetOrdValue(*value);
}

// Shortcuts

QString TShortCutProperty::GetValue()
{
    const auto value = int(GetOrdValue());
    return value == 0 ? QString(NoShortCut) : ShortCutToText(value);
}

void TShortCutProperty::SetValue(const QString& text)
{
    if (text.isEmpty() || text.compare(NoShortCut, Qt::CaseInsensitive) == 0)
        return SetOrdValue(0);
    const int shortcut = TextToShortCut(text);
    if (shortcut == 0)
        ThrowInvalid();
    SetOrdValue(shortcut);
}

void TShortCutProperty::GetValues(QStringList& values)
{
    values = {NoShortCut};
    for (const int shortcut : StandardShortCuts())
        values << ShortCutToText(shortcut);
}

// Texts

int TStringProperty::GetEditLimit()
{
    const TWideTypeInfo* type = PropertyType();
    const bool isText = type && (type->Kind == TypeKind::String || type->Kind == TypeKind::WideString);
    return isText ? std::numeric_limits<int>::max() : 255;
}

void TStringListProperty::SetValue(const QString& text)
{
    if (text == "*")
        ThrowInvalid();
    TStringProperty::SetValue(text);
}

void TVideoListProperty::SetValue(const QString& text)
{
    for (const QString& item : SplitCommaText(text, u',', true)) {
        for (const QChar c : item) {
            if (!(c.unicode() < 0x100 && c.isLetterOrNumber()) && c != u'*' && c != u'+')
                ThrowInvalid();
        }
    }
    TStringProperty::SetValue(text);
}

void TIntegerListProperty::SetValue(const QString& text)
{
    for (const QString& item : CommaItems(text)) {
        if (item.isEmpty() || !TryStrToInt64(item))
            ThrowInvalid();
    }
    TStringProperty::SetValue(text);
}

void TLanguageListProperty::SetValue(const QString& text)
{
    QStringList names;
    for (const QString& item : CommaItems(text)) {
        const TLanguage language = LanguageFromName(item);
        if (language == LANG_NONE)
            ThrowInvalid();
        names << LanguageToName(language);
    }
    TStringProperty::SetValue(names.join(u','));
}

void TPercentageProperty::SetValue(const QString& text)
{
    if (!IsIntOrPercent(text))
        ThrowInvalid();
    TStringProperty::SetValue(text);
}

// The registry

void TPropertyEditorRegistry::Register(const TWideTypeInfo* type, const QString& trusteeClass,
                                       const QString& propertyName, TFactory factory)
{
    if (!type)
        throw EPropertyError("Attempt to register a property editor for an unknown type.");
    registrations_.insert(registrations_.begin(),
                          {type, trusteeClass, trusteeClass.isEmpty() ? QString() : propertyName, std::move(factory)});
}

std::unique_ptr<TPropertyEditor> TPropertyEditorRegistry::Create(const TWideTypeInfo& type, const QString& trusteeClass,
                                                                 const QString& propertyName, IPropertyInspector* tree,
                                                                 std::vector<TEditedProperty> entries) const
{
    for (const TWideTypeInfo* candidate = &type; candidate; candidate = candidate->BaseType) {
        for (const TRegistration& registration : registrations_) {
            const bool fitsTrustee =
                registration.TrusteeClass.isEmpty() || SameText(registration.TrusteeClass, trusteeClass);
            const bool fitsName =
                registration.PropertyName.isEmpty() || SameText(registration.PropertyName, propertyName);
            if (registration.Type == candidate && fitsTrustee && fitsName)
                return registration.Factory(tree, std::move(entries));
        }
    }
    return nullptr;
}

namespace {

template <class Editor>
TPropertyEditorRegistry::TFactory MakeEditor()
{
    return [](IPropertyInspector* tree, std::vector<TEditedProperty> entries) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<Editor>(tree, std::move(entries));
    };
}

} // namespace

void RegisterStandardPropertyEditors(TPropertyEditorRegistry& registry, const TTypeDefinitions& definitions)
{
    const std::pair<const char*, TPropertyEditorRegistry::TFactory> editors[] = {
        {"TColor", MakeEditor<TColorProperty>()},
        {"TCursor", MakeEditor<TCursorProperty>()},
        {"TDate", MakeEditor<TDateProperty>()},
        {"TTime", MakeEditor<TTimeProperty>()},
        {"TDateTime", MakeEditor<TDateTimeProperty>()},
        {"TShortcut", MakeEditor<TShortCutProperty>()},
        {"Blob", MakeEditor<TBlobProperty>()},
        {"TStringList", MakeEditor<TStringListProperty>()},
        {"TVideoList", MakeEditor<TVideoListProperty>()},
        {"TIntegerList", MakeEditor<TIntegerListProperty>()},
        {"TLanguageList", MakeEditor<TLanguageListProperty>()},
        {"TPercentage", MakeEditor<TPercentageProperty>()},
    };
    for (const auto& [type, factory] : editors)
        registry.Register(definitions.FindType(type), PropertyTrusteeClass, {}, factory);
}
