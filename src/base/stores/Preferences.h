// The values of one registry key, the preferences key: the machine's preferences, or a learner's data where the
// profile lives in the registry. For the main thread only. A TRegistryTransaction makes several writes one commit.
#pragma once

#include "platform/core/Variant.h"

#include <string>
#include <string_view>

class TWideRegistry;

TWideRegistry& PreferencesRegistry();

// Creates the key where needed, and makes it the preferences key.
bool OpenPreferencesKey(const QString& key);
bool PreferenceKeyExists(const QString& key);
bool PreferenceValueExists(const QString& name);

// A text, an integer or a real; empty for the empty name. Other data throws.
TVariant ReadPreference(const QString& name, const TVariant& fallback = {});
// False for the empty name. Throws for a value that is empty, bytes, or wider than 32 bits, and when writing fails.
bool WritePreference(const QString& name, const TVariant& value);

// Large values; ChunkStore.h says what they throw. Writing is false for the empty name.
std::string ReadPreferenceStream(const QString& name);
bool WritePreferenceStream(const QString& name, std::string_view bytes);
