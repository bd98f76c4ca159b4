// The learner's part in opening and saving a zipped profile: choosing the file, and logging in.
#pragma once

#include <memory>

class TZippedProfile;
struct TPlanSnapshot;

// Null when the learner cancels. Throws for a profile that cannot be read or belongs to another course.
std::unique_ptr<TZippedProfile> OpenExternalProfile();
// A template, or a profile that cannot be written, gets a login and a new name. False when the learner cancels.
bool SaveExternalProfile(TZippedProfile& profile, TPlanSnapshot& plan);
