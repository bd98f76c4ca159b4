#include "base/program/AppTexts.h"

#include <algorithm>

namespace {

constexpr TAppTextEntry Entries[] = {
#define APP_TEXT(id, identifier) {id, #identifier},
#include "base/program/AppTextRows.inc"
#undef APP_TEXT
};
static_assert(std::is_sorted(std::begin(Entries), std::end(Entries),
                             [](const TAppTextEntry& a, const TAppTextEntry& b) { return a.ID < b.ID; }));

} // namespace

std::span<const TAppTextEntry> AppTextEntries()
{
    return Entries;
}

std::string_view AppTextIdentifier(int id)
{
    const auto* found = std::lower_bound(std::begin(Entries), std::end(Entries), id,
                                         [](const TAppTextEntry& entry, int key) { return entry.ID < key; });
    return found != std::end(Entries) && found->ID == id ? found->Identifier : std::string_view();
}
