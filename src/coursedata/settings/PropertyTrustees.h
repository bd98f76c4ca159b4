// A set of typed settings. A trustee gets its definitions ("Width: Integer = 5;"), which give it properties with
// their defaults, and then values (Width = "7"). Properties are found by paths such as Name[2].Member, without case.
#pragma once

#include "coursedata/settings/TypeDefinitions.h"
#include "platform/core/Text.h"
#include "platform/core/Variant.h"

#include <map>
#include <memory>

// What ReportError does. Both are on until a course is opened.
extern bool ShowTrusteeErrors;
extern bool AbortOnTrusteeError;

// A property, an element of an array or a member of a record.
struct TPropertyInfo
{
    QString Name;
    const TWideTypeInfo* Type = nullptr;
    // Enumerations, Boolean among them, hold their ordinal, and sets a bit mask.
    TVariant Value;
    TVariant DefaultValue;
    bool NoDefault = false;
    QString Condition;
    // The last result of the condition.
    bool Enabled = true;
    QString Applicability;
    // The elements of an array, or a slot for each member of a record, null until that member is used.
    std::vector<std::unique_ptr<TPropertyInfo>> Children;
    // 0 for a property.
    int Depth = 0;
};

class IPropertyListener
{
public:
    virtual ~IPropertyListener() = default;
    virtual void PropertiesChanged(TPropertyTrustee& trustee) = 0;
};

class TPropertyTrustee
{
public:
    using TProperties = std::map<QString, TPropertyInfo, TLessText>;

    TPropertyTrustee();
    TPropertyTrustee(const TPropertyTrustee&) = delete;
    TPropertyTrustee& operator=(const TPropertyTrustee&) = delete;
    virtual ~TPropertyTrustee();

    // Drops all properties and values. A text with an error is reported and leaves no property.
    void SetDefinitions(const QString& text);
    const QString& Definitions() const { return definitions_; }
    TProperties& Properties() { return properties_; }

    // Reads entries of the form Name = "value". A syntax error throws, and so does a value that its property cannot
    // take, named with its entry; the entries before it stay.
    void LoadValues(const QString& text, bool toDefault = false);
    // These three call ReportError for an unknown name.
    TVariant GetValue(const QString& name);
    void SetValue(const QString& name, const TVariant& value);
    void SetDefaultValue(const QString& name, const TVariant& value);

    // Null when the path leads nowhere. Elements and members are made as they are asked for; ERangeError is thrown
    // when they become too many or nest too deeply.
    TPropertyInfo* FindNode(const QString& path);
    TPropertyInfo& ElementOf(TPropertyInfo& array, int index);
    TPropertyInfo& MemberOf(TPropertyInfo& record, int index);
    // Converts the value to the node's type and stores it, without calling Change.
    void AssignValue(TPropertyInfo& node, const TVariant& value, bool toDefault);
    static bool IsDefault(const TPropertyInfo* node);
    // Sets Enabled on every node. Throws for a condition that is faulty or not Boolean.
    void EvaluateConditions();

    void AddListener(IPropertyListener& listener);
    void RemoveListener(IPropertyListener& listener);
    // Tells the listeners, then OnChange.
    virtual void Change();
    static void ReportError(const QString& message);

    std::function<void(TPropertyTrustee&)> OnChange;
    TParseErrorEvent OnError;

private:
    friend class TPropertyParser;

    void DropNodes();
    TPropertyInfo& AddProperty(const QString& name, const TWideTypeInfo& type);
    std::unique_ptr<TPropertyInfo> CreateChild(const TPropertyInfo& parent, QString name, const TWideTypeInfo& type);
    void CreateFixedElements(TPropertyInfo& node);
    void Store(const QString& name, const TVariant& value, bool toDefault);
    TVariant Convert(const TWideTypeInfo& type, const TVariant& value) const;

    QString definitions_;
    TProperties properties_;
    int childCount_ = 0;
    std::vector<IPropertyListener*> listeners_;
};
