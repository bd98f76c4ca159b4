// Which stored picture stands at which index of the image lists, and how it is adapted to the colour scheme.
#pragma once

#include "base/images/ImageMod.h"

#include <span>

enum class ListTreatment
{
    Keyed,       // as stored
    Shaded,      // in the scheme's shades
    Tinted,      // with the scheme's tint for list icons
    Recolored,   // a score dot whose ring takes the scheme's shades
    Muted,       // the same, and its green turns into the darkest shade
    EditionLock, // blue-grey in the Start and Special editions
};

struct TListEntry
{
    const char* Name;
    ListTreatment Treatment = ListTreatment::Keyed;
};

struct TListContents
{
    TImageList& List;
    std::span<const TListEntry> Entries;
};

std::vector<TListContents> ImageListContents(TImageModule& images);
