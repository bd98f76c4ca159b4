// The input is a plan, optionally followed by a form feed and a change document. It also serves as a value, which
// must read back as it was written.
#include "coursedata/course/UnitList.h"
#include "coursedata/course/XmlText.h"
#include "platform/core/Text.h"

#include <cstdlib>

namespace {

void LoadAndChange(std::string_view input)
{
    const auto separator = input.find('\f');
    TUnitList plan, delta;
    try {
        plan.LoadFromBytes(input.substr(0, separator));
        if (separator != input.npos) {
            delta.LoadFromBytes(input.substr(separator + 1));
            plan.ApplyDelta(delta);
        }
    } catch (const Exception&) {
        // Refusing bad input is fine; what was read must still be a sound tree.
    }
    plan.SaveToBytes(true);
}

bool SurvivesAsValue(std::string_view value, bool utf8)
{
    TUnitList saved("unit"), loaded;
    saved.UTF8 = utf8;
    saved.Properties.WriteValue("NAME", std::string(value));
    loaded.LoadFromBytes(saved.SaveToBytes());
    return loaded.Properties == saved.Properties;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    LoadAndChange(input);
    const QString text = AnsiToWide(input);
    if (!SurvivesAsValue(input, false) || !SurvivesAsValue(input, true) || DecodeXmlText(EncodeXmlText(text)) != text)
        std::abort();
    return 0;
}
