// The portal password as profiles store it: sealed with AES-GCM under a random key that only the user can read.
// A profile that is carried to another account therefore has no password there.
#pragma once

#include <QString>

// Makes the key on first use. Throws when it cannot be kept.
QString EncryptPortalPassword(const QString& password);
// Empty for a text that was changed or sealed under another key.
QString DecryptPortalPassword(const QString& stored);
