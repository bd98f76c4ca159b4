#include "base/stores/Preferences.h"

#include "base/stores/ChunkStore.h"
#include "base/stores/WideRegistry.h"

#include <utility>

namespace {

bool FitsThirtyTwoBits(std::int64_t value)
{
    return std::in_range<std::int32_t>(value) || std::in_range<std::uint32_t>(value);
}

} // namespace

TWideRegistry& PreferencesRegistry()
{
    static TWideRegistry registry;
    return registry;
}

bool OpenPreferencesKey(const QString& key)
{
    return PreferencesRegistry().OpenKey(key, true);
}

bool PreferenceKeyExists(const QString& key)
{
    return PreferencesRegistry().KeyExists(key);
}

bool PreferenceValueExists(const QString& name)
{
    return !name.isEmpty() && PreferencesRegistry().ValueExists(name);
}

TVariant ReadPreference(const QString& name, const TVariant& fallback)
{
    if (name.isEmpty())
        return {};
    const TWideRegistry& registry = PreferencesRegistry();
    switch (registry.GetDataType(name)) {
    case rdUnknown:
        return fallback;
    case rdString:
        return registry.ReadString(name);
    case rdInteger:
        return registry.ReadInteger(name);
    case rdBinary:
        // A real of single precision is refused as a wrong data type, by the reader.
        if (const std::size_t size = registry.GetDataSize(name); size == sizeof(double) || size == sizeof(float))
            return registry.ReadFloat(name);
    }
    throw ERegistryException("Unable to read existing value for: " + name);
}

bool WritePreference(const QString& name, const TVariant& value)
{
    if (name.isEmpty())
        return false;
    TWideRegistry& registry = PreferencesRegistry();
    using enum TVariant::Kind;
    if (value.Type() == Boolean)
        registry.WriteBool(name, value.AsBoolean());
    else if (value.Type() == Integer && FitsThirtyTwoBits(value.AsInt64()))
        registry.WriteInteger(name, std::int32_t(value.AsInt64()));
    else if (value.Type() == Real)
        registry.WriteFloat(name, value.AsReal());
    else if (value.Type() == Text)
        registry.WriteString(name, value.AsString());
    else
        throw ERegistryException("Unable to write value for: " + name);
    return true;
}

std::string ReadPreferenceStream(const QString& name)
{
    return name.isEmpty() ? std::string() : ReadChunkedValue(PreferencesRegistry().CurrentPath(), name);
}

bool WritePreferenceStream(const QString& name, std::string_view bytes)
{
    if (name.isEmpty())
        return false;
    WriteChunkedValue(PreferencesRegistry().CurrentPath(), name, bytes);
    return true;
}
