// References to a media item or to a part of one, written "name" or "name:start,end", and ";"-separated lists of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TMediaID
{
    std::string Name;
    int Start = 0;
    int End = 0;

    // A number that is absent or unreadable is 0.
    static TMediaID FromText(std::string_view text);
    void SetText(std::string_view text) { *this = FromText(text); }
    std::string GetText() const;

    bool operator==(const TMediaID&) const = default;
};

struct TMediaIDList
{
    std::vector<TMediaID> Items;

    // An empty part gives an item without a name; an empty text gives no items.
    void SetText(std::string_view text);
    std::string GetText() const;
};

// The ";"-separated parts, trimmed; empty ones are kept.
std::vector<std::string> SplitMediaIDText(std::string_view text);
