// The values of one registry key, the preferences key: the machine's preferences, or a learner's data where the
// profile lives in the registry. For the main thread only. A TRegistryTransaction makes several writes one commit.
#pragma once

#include "platform/core/Variant.h"

#include <QStringList>

#include <string>
#include <string_view>

class TWideRegistry;

TWideRegistry& PreferencesRegistry();

// Creates the key where needed, and makes it the preferences key.
bool OpenPreferencesKey(const QString& key);
bool PreferenceKeyExists(const QString& key);
bool PreferenceValueExists(const QString& name);

// A text, an integer or a real; empty for the empty name. Other data throws ERegistryDataType.
TVariant ReadPreference(const QString& name, const TVariant& fallback = {});
// The same from the current key of any cursor.
TVariant ReadRegistryVariant(const TWideRegistry& key, const QString& name, const TVariant& fallback);

// For a value that a person may have edited: it is converted to the kind of the fallback as a variant converts. One
// that cannot be read or converted is taken as missing, and "KEY\NAME: reason" is added to `unreadable`.
TVariant ReadEditedValue(const TWideRegistry& key, const QString& name, const TVariant& fallback,
                         QStringList& unreadable);
// One message for all of them, when there are any.
void ReportUnreadableValues(const QStringList& unreadable);
// False for the empty name. Throws for a value that is empty, bytes, or wider than 32 bits, and when writing fails.
bool WritePreference(const QString& name, const TVariant& value);

// Large values; ChunkStore.h says what they throw. Writing is false for the empty name.
std::string ReadPreferenceStream(const QString& name);
bool WritePreferenceStream(const QString& name, std::string_view bytes);
