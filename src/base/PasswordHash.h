// A salted and slow check value of a password, for the login of a learner's profile. The older check value of
// base/MD5.h keeps only 16 bits of a digest, so that one in 65,536 passwords matches it.
#pragma once

#include <string>
#include <string_view>

// "pbkdf2-sha256$ITERATIONS$SALT$KEY", salt and key in hexadecimal digits; each call takes a new salt.
std::string MakePasswordHash(std::string_view password);
// False also for a value of another form, or with an iteration count beyond what is made here tenfold.
bool MatchesPasswordHash(std::string_view password, std::string_view stored);
