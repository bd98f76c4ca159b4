#include "base/program/UserIDs.h"

namespace {

int nextUserID = FirstUserID;

} // namespace

int NewUserID()
{
    return nextUserID++;
}

void ReserveUserID(int id)
{
    if (IsUserRangeID(id) && id >= nextUserID)
        nextUserID = id + 1;
}

void ResetUserIDs()
{
    nextUserID = FirstUserID;
}
