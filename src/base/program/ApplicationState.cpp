#include "base/program/ApplicationState.h"

#include <iterator>

namespace {

constexpr std::string_view Identifiers[] = {
    "asNone",    "asRecognizer", "asSetup",       "asFolder",          "asDialog",        "asExercise",
    "asClose",   "asResults",    "asLogin",       "asInitialize",      "asAbort",         "asSelection",
    "asConnect", "asWordFolder", "asWordBrowse",  "asWordTranslation", "asWordDictation", "asWordMemorize",
    "asQuery",   "asTrainer",    "asConversation"};
static_assert(std::size(Identifiers) == asConversation + 1);

} // namespace

std::string_view StateIdentifier(TApplicationState state)
{
    return state < std::size(Identifiers) ? Identifiers[state] : std::string_view();
}

std::string_view StateDisplayName(TApplicationState state)
{
    if (state == asRecognizer)
        return "Splash";
    constexpr std::string_view prefix = "as";
    const std::string_view identifier = StateIdentifier(state);
    return identifier.empty() ? identifier : identifier.substr(prefix.size());
}
