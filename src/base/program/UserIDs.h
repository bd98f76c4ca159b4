// The IDs of what a learner makes. Those below 800000 come from the course, the next hundred thousand are plan
// items of the learner's, and the upper range holds the learner's own words.
#pragma once

#include <cstdint>

inline constexpr int FirstUserID = 800000;
inline constexpr int FirstUpperRangeID = 900000;

// IDs compare without sign, so a negative one lies in the upper range.
constexpr bool IsUpperRangeID(int id)
{
    return std::uint32_t(id) >= FirstUpperRangeID;
}

constexpr bool IsBelowUpperRangeID(int id)
{
    return !IsUpperRangeID(id);
}

constexpr bool IsUserRangeID(int id)
{
    return id >= FirstUserID && id < FirstUpperRangeID;
}

int NewUserID();
// Keeps NewUserID from handing out an ID of a loaded plan. IDs outside the user range change nothing.
void ReserveUserID(int id);
void ResetUserIDs();
