// The stored form of the colour schemes. Drawing code asks ColorSchemes.h instead.
#pragma once

#include "base/style/ColorSchemes.h"

#include <array>

struct TSchemeEntry
{
    std::uint8_t Link = 0; // the entry this one stands for; 0 when it holds its own value
    TColor Value = clBlack;
    THlsShift Tint;
};

struct TScheme
{
    std::array<TSchemeEntry, SchemeEntryCount> Entries;

    // Follows one link, never a chain of them.
    const TSchemeEntry& Resolve(int index) const
    {
        const TSchemeEntry& entry = Entries[index];
        return entry.Link != 0 ? Entries[entry.Link] : entry;
    }
};

using TSchemeTable = std::array<TScheme, ColorSchemeCount>;

TSchemeTable InitColorSchemes();
