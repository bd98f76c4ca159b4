// An input is up to four texts between "~": settings, property definitions, type definitions and an expression.
// The settings are loaded into the properties that the input defines, or else into those of a course.
#include "coursedata/settings/ExpressionParser.h"
#include "coursedata/settings/PropDefs.h"
#include "coursedata/settings/PropertyTrustees.h"

namespace {

template <class Action>
void IgnoringRefusal(Action action)
{
    try {
        action();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList texts = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'~');
    const auto silently = [](QPoint, const QString&) {};
    ShowTrusteeErrors = AbortOnTrusteeError = false;
    TypeDefinitions().OnError = silently;
    TypeDefinitions().SetDefinitions(texts.value(2, TypeDefinitionText()));

    TPropertyTrustee trustee;
    trustee.OnError = silently;
    IgnoringRefusal([&] { trustee.SetDefinitions(texts.size() > 1 ? texts[1] : PropertyDefinitionText()); });
    IgnoringRefusal([&] { trustee.LoadValues(texts[0]); });
    IgnoringRefusal([&] { trustee.EvaluateConditions(); });
    for (const auto& [name, node] : trustee.Properties())
        TPropertyTrustee::IsDefault(&node);
    IgnoringRefusal([&] { ParseExpression(WideToAnsi(texts.value(3)))->AsString(); });
    return 0;
}
