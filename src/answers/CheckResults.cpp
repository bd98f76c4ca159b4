#include "answers/CheckResults.h"

std::string_view ErrorKindName(ErrorKind kind)
{
    static constexpr std::array<std::string_view, ErrorKindCount> names = {
        "Invalid",      "Missing Word", "Bad Position", "Missing Delimiter", "Wrong Delimiter", "Specified",
        "Spelling",     "All",          "Case",         "Diacritics",        "Umlaut",          "Accent",
        "\xDF Pattern", "\xDF Input"};
    return names.at(int(kind));
}

std::string_view CategoryName(CheckCategory category)
{
    // Courses look error texts up by these names, so their spelling is fixed.
    static constexpr std::array names = {"Nothing",      "Specifiedd", "Error & Specified", "Right Way", "Misses",
                                         "Bad Position", "Invalid",    "Punctuation",       "Spell",     "Terrific"};
    return names.at(int(category));
}
