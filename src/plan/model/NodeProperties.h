// The published properties of a plan node by name, and their stored form: the attributes of the node's element in
// the plan file, in a change record or on the clipboard. Names compare without case.
#pragma once

#include "plan/model/SagiPlanTypes3.h"
#include "platform/core/Variant.h"

#include <optional>
#include <string_view>

class TPropertyList;

enum class PropKind
{
    None,
    Integer,
    Enumeration,
    Float,
    String,
    WideString,
    Set
};
PropKind GetPropKindByName(std::string_view name);

// Empty for a property at its default. Throws for a name that no property has.
TVariant GetStoredPropValueByName(const TNodeProxy3& node, std::string_view name);
// False for a name that no property has. Throws for a value that the property cannot take.
bool SetPropValueByName(TNodeProxy3& node, std::string_view name, const TVariant& value);

// With storeAll, also what loading would take from the course.
void NodeToProperties(const TNodeProxy3& node, TPropertyList& attributes, bool storeAll = false);
void PropertiesToNode(TNodeProxy3& node, const TPropertyList& attributes);

// Whether the node has the value that a text "Name=Value" asks for, whatever its case.
bool MatchesPropertyText(const TNodeProxy3& node, const QString& nameAndValue);

enum class CategoryResultField
{
    AvailableCount,
    ResultCount,
    ResultSum
};
// Such as "GrammarContentResultSum"; empty for the category "None".
std::string CategoryResultPropName(TSkillCategory category, CategoryResultField field);

QString PlanDateTimeToStr(TDateTime dateTime);
// Also reads the American and Italian forms of older plans. Throws EConvertError.
TDateTime StrToPlanDateTime(const QString& text);

// The kinds of value that the nodes of a course structure may carry.
enum class PropertyDomain : std::uint8_t
{
    Text = 1,
    Integer = 2,
    IntegerOrPercentage = 3,
    NodeID = 4,
    Boolean = 5,
    ProductText = 8,
    ProductColor = 9,
    PairIndex = 11
};
std::optional<PropertyDomain> FindCourseNodeProperty(std::string_view name);
