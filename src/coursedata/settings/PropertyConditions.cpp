// The part of the trustee that decides, by their conditions, which properties are enabled.
#include "coursedata/settings/PropertyTrustees.h"

#include "coursedata/settings/ExpressionParser.h"
#include "platform/core/Format.h"

namespace {

// Conditions may name integer and enumeration properties, and the members of enumerations.
TExpressionPtr ResolveIdentifier(TPropertyTrustee& trustee, const QString& name, const TParameterList& parameters)
{
    if (!parameters.empty())
        throw EExpression(Format("Identifier %s does not require parameters!", name));

    const TPropertyInfo* node = trustee.FindNode(name);
    if (!node) {
        const TWideTypeInfo* enumeration = TypeDefinitions().FindEnumTypeOf(name);
        return enumeration ? std::make_unique<TIntegerLiteral>(EnumMemberIndex(*enumeration, name)) : nullptr;
    }
    const TWideTypeInfo& type = *node->Type;
    if (type.Kind == TypeKind::Enumeration && SameText(type.Name, "Boolean"))
        return std::make_unique<TBooleanLiteral>(node->Value.AsBoolean());
    if (type.Kind == TypeKind::Enumeration || type.Kind == TypeKind::Integer)
        return std::make_unique<TIntegerLiteral>(node->Value.AsInteger());
    return nullptr;
}

bool Holds(TPropertyTrustee& trustee, const QString& condition)
{
    if (condition.isEmpty())
        return true;
    const TExpressionPtr root =
        ParseExpression(WideToAnsi(condition), [&](const std::string& name, TParameterList& parameters) {
            return ResolveIdentifier(trustee, AnsiToWide(name), parameters);
        });
    if (root->ResultType() != TExpressionType::Boolean)
        throw Exception(Format("Expression \"%s\" is not of type boolean!", condition));
    return root->AsBoolean();
}

void Evaluate(TPropertyTrustee& trustee, TPropertyInfo& node)
{
    for (const auto& child : node.Children)
        if (child)
            Evaluate(trustee, *child);
    node.Enabled = Holds(trustee, node.Condition);
}

void DisableLeaves(TPropertyInfo& node)
{
    if (node.Type->Kind != TypeKind::Array && node.Type->Kind != TypeKind::Record)
        node.Enabled = false;
    for (const auto& child : node.Children)
        if (child)
            DisableLeaves(*child);
}

} // namespace

void TPropertyTrustee::EvaluateConditions()
{
    for (auto& [name, node] : properties_) {
        Evaluate(*this, node);
        if (!node.Enabled)
            DisableLeaves(node);
    }
}
