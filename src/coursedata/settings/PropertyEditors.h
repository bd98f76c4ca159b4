// Editors for the values of a trustee's properties, as a property inspector shows them in its rows: each turns a
// value into text, checks and stores text, offers a list of values and draws itself. A registry maps a type, and
// perhaps a trustee class and property, to an editor. The Player builds no inspector of its own.
#pragma once

#include "coursedata/settings/PropertyTrustees.h"
#include "platform/core/Color.h"
#include "platform/core/Exceptions.h"

#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;
class QWidget;
class TPropertyEditor;

// What an editor needs of the tree that shows it.
class IPropertyInspector
{
public:
    virtual ~IPropertyInspector() = default;
    // Tells the tree's owner that the named property has changed.
    virtual void NotifyPropertyTree(const QString& text) = 0;
    // Evaluates the conditions and repaints; the rows of an array editor are made anew.
    virtual void RefreshPropertyTree(TPropertyEditor* editor) = 0;
};

// The attribute bits of an editor.
enum PropertyAttribute
{
    paValueList = 1,
    paSubProperties = 2,
    paDialog = 4,
    paMultiSelect = 8,
    paAutoUpdate = 16,
    paSortList = 32,
    paReadOnly = 64,
    paRevertable = 128
};

// The bits of the state in which a text is drawn.
enum PropertyDrawState
{
    pdsEnabled = 1,
    pdsSelected = 4
};

enum class PropertyAlignment
{
    Left,
    Right,
    Center
};

enum class PropertyEditControl
{
    None,
    DateTimePicker
};

struct TEditedProperty
{
    TPropertyTrustee* Trustee = nullptr;
    TPropertyInfo* Node = nullptr;
};

class TPropertyEditor
{
public:
    TPropertyEditor(IPropertyInspector* tree, std::vector<TEditedProperty> entries);
    virtual ~TPropertyEditor();

    virtual void DrawText(QPainter& painter, const QString& text, int state, PropertyAlignment alignment,
                          const QRect& rect);
    virtual TPropertyEditor* GetSubEditor() { return nullptr; }
    virtual std::int64_t GetValueCount();
    virtual QString GetValue() { return {}; }
    virtual void Initialize() {}
    virtual bool IsSingle() { return entries_.size() == 1; }
    virtual bool AllEqual() { return entries_.size() == 1; }
    virtual bool IsDefault();
    virtual bool AutoFill() { return true; }
    virtual void Activate() {}
    // Steps to the next value of the list.
    virtual void Edit();
    virtual int GetAttributes() { return paMultiSelect | paRevertable; }
    virtual QString GetApplicability();
    virtual bool GetEnabled();
    virtual int GetEditLimit() { return 255; }
    virtual QString GetName();
    virtual void GetValues(QStringList& values) { values.clear(); }
    virtual void ListMeasureWidth(const QString& text, const QFontMetrics& metrics, int& width);
    virtual void ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected);
    virtual int ListMeasureHeight(const QFontMetrics& metrics, int height);
    virtual void PropDrawName(QPainter& painter, const QRect& rect, bool selected);
    virtual void PropDrawValue(QPainter& painter, const QRect& rect, bool selected);
    virtual PropertyEditControl GetEditControlClass() { return PropertyEditControl::None; }
    virtual void SetFloatValue(double value);
    virtual void InitEditControl(QWidget&) {}
    // Throws EPropertyError, and changes nothing, for a text that the property does not take.
    virtual void SetValue(const QString& text);
    virtual void SetVarValue(const TVariant& value);

    const std::vector<TEditedProperty>& Entries() const { return entries_; }
    IPropertyInspector* Tree() const { return tree_; }
    const TWideTypeInfo* PropertyType() const;
    TVariant GetVarValue() const;
    double GetFloatValue() const;
    std::int64_t GetOrdValue() const;
    QString GetStrValue() const;
    void SetOrdValue(std::int64_t value) { SetVarValue(TVariant(value)); }
    void SetStrValue(const QString& value) { SetVarValue(TVariant(value)); }
    // "«unassigned»" for a record and for a value that is not set.
    QString GetVisualValue();

protected:
    TPropertyInfo& FirstNode() const;

private:
    IPropertyInspector* tree_;
    std::vector<TEditedProperty> entries_;
};

struct EPropertyError : Exception
{
    using Exception::Exception;
};

class TOrdinalProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    int GetEditLimit() override { return 63; }
};

class TIntegerProperty : public TOrdinalProperty
{
public:
    using TOrdinalProperty::TOrdinalProperty;
    QString GetValue() override;
    void SetValue(const QString& text) override;
};

class TColorProperty : public TIntegerProperty
{
public:
    using TIntegerProperty::TIntegerProperty;
    int GetAttributes() override { return paValueList | paDialog | paMultiSelect | paRevertable; }
    QString GetValue() override;
    void SetValue(const QString& text) override;
    void GetValues(QStringList& values) override;
    void Edit() override;
    void ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected) override;
    void PropDrawValue(QPainter& painter, const QRect& rect, bool selected) override;

    // The swatch, then the text two pixels to its right.
    static void DrawSwatch(QPainter& painter, TColor color, const QRect& rect, bool selected);
    // Colours that this editor's dialog offers; the dialog itself for a test to replace.
    std::function<std::optional<TColor>(TColor)> ChooseColor;
};

class TCursorProperty : public TIntegerProperty
{
public:
    using TIntegerProperty::TIntegerProperty;
    int GetAttributes() override { return paValueList | paMultiSelect | paSortList | paRevertable; }
    QString GetValue() override;
    void SetValue(const QString& text) override;
    void GetValues(QStringList& values) override;
    void ListMeasureWidth(const QString& text, const QFontMetrics& metrics, int& width) override;
    int ListMeasureHeight(const QFontMetrics& metrics, int height) override;
    void ListDrawValue(const QString& text, QPainter& painter, const QRect& rect, bool selected) override;
};

class TShortCutProperty : public TOrdinalProperty
{
public:
    using TOrdinalProperty::TOrdinalProperty;
    int GetAttributes() override { return paValueList | paMultiSelect | paRevertable; }
    QString GetValue() override;
    void SetValue(const QString& text) override;
    void GetValues(QStringList& values) override;
};

class TStringProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    int GetEditLimit() override;
    QString GetValue() override { return GetStrValue(); }
    void SetValue(const QString& text) override { SetStrValue(text); }
};

class TStringListProperty : public TStringProperty
{
public:
    using TStringProperty::TStringProperty;
    void SetValue(const QString& text) override;
};

class TVideoListProperty : public TStringProperty
{
public:
    using TStringProperty::TStringProperty;
    void SetValue(const QString& text) override;
};

class TIntegerListProperty : public TStringProperty
{
public:
    using TStringProperty::TStringProperty;
    void SetValue(const QString& text) override;
};

class TLanguageListProperty : public TStringProperty
{
public:
    using TStringProperty::TStringProperty;
    void SetValue(const QString& text) override;
};

class TPercentageProperty : public TStringProperty
{
public:
    using TStringProperty::TStringProperty;
    void SetValue(const QString& text) override;
};

class TDateProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    // Keeps the whole days.
    void SetFloatValue(double value) override;
    void SetValue(const QString& text) override;
    PropertyEditControl GetEditControlClass() override { return PropertyEditControl::DateTimePicker; }
    void InitEditControl(QWidget& control) override;
};

class TTimeProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString& text) override;
    PropertyEditControl GetEditControlClass() override { return PropertyEditControl::DateTimePicker; }
};

class TDateTimeProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    QString GetValue() override;
    void SetValue(const QString& text) override;
    PropertyEditControl GetEditControlClass() override { return PropertyEditControl::DateTimePicker; }
};

class TBlobProperty : public TPropertyEditor
{
public:
    using TPropertyEditor::TPropertyEditor;
    int GetAttributes() override { return paMultiSelect | paReadOnly; }
};

// Which editor edits a property.
class TPropertyEditorRegistry
{
public:
    using TFactory = std::function<std::unique_ptr<TPropertyEditor>(IPropertyInspector*, std::vector<TEditedProperty>)>;

    // An empty trustee class stands for any; the property name counts only with a trustee class.
    // A null type throws "Attempt to register a property editor for an unknown type."
    void Register(const TWideTypeInfo* type, const QString& trusteeClass, const QString& propertyName,
                  TFactory factory);
    // The latest registration that fits the type or one it derives from; null when none does.
    std::unique_ptr<TPropertyEditor> Create(const TWideTypeInfo& type, const QString& trusteeClass,
                                            const QString& propertyName, IPropertyInspector* tree,
                                            std::vector<TEditedProperty> entries) const;
    int Count() const { return int(registrations_.size()); }

private:
    struct TRegistration
    {
        const TWideTypeInfo* Type;
        QString TrusteeClass;
        QString PropertyName;
        TFactory Factory;
    };
    std::vector<TRegistration> registrations_; // the newest first
};

inline constexpr char PropertyTrusteeClass[] = "TPropertyTrustee";

// The twelve editors of the built-in types, for the trustee class TPropertyTrustee.
void RegisterStandardPropertyEditors(TPropertyEditorRegistry& registry, const TTypeDefinitions& definitions);

// Shortcuts as key codes with the modifier bits 0x2000 (Shift), 0x4000 (Ctrl) and 0x8000 (Alt).
QString ShortCutToText(int shortcut);
// 0 for a text that names no shortcut.
int TextToShortCut(const QString& text);
// The 108 shortcuts that a value list offers.
const std::vector<int>& StandardShortCuts();
