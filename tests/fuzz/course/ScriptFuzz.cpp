// The input is the script of a conversation unit.
#include "coursedata/course/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TParsedUnitData parsed;
    try {
        TScriptParser::ParseUnit({reinterpret_cast<const char*>(data), size}, &parsed);
    } catch (const Exception&) {
        // Refusing a script is fine.
    }
    return 0;
}
