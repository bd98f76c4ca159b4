// The IDs of the application texts: the captions, menu items and messages that the Player asks a course for.
// The enumeration is unscoped because these share one range of integers with the course's own texts.
#pragma once

#include <span>
#include <string_view>

enum TAppTextID : int
{
#define APP_TEXT(id, identifier) identifier = (id),
#include "base/program/AppTextRows.inc"
#undef APP_TEXT
};

struct TAppTextEntry
{
    int ID;
    std::string_view Identifier;
};

// All application texts, in ascending order of their IDs.
std::span<const TAppTextEntry> AppTextEntries();
// Empty for an ID that is no application text.
std::string_view AppTextIdentifier(int id);
