#include "base/stores/Preferences.h"

#include "base/stores/ChunkStore.h"
#include "base/stores/WideRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"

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
    return name.isEmpty() ? TVariant() : ReadRegistryVariant(PreferencesRegistry(), name, fallback);
}

TVariant ReadRegistryVariant(const TWideRegistry& registry, const QString& name, const TVariant& fallback)
{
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
    throw ERegistryDataType("Unable to read existing value for: " + name);
}

TVariant ReadEditedValue(const TWideRegistry& key, const QString& name, const TVariant& fallback,
                         QStringList& unreadable)
{
    const auto takeAsMissing = [&](const Exception& error) {
        unreadable << Format("\\%s\\%s: %s", key.CurrentPath(), name, error.Message());
        return fallback;
    };
    try {
        TVariant value = ReadRegistryVariant(key, name, fallback);
        using enum TVariant::Kind;
        switch (fallback.Type()) {
        case Boolean:
            return value.AsBoolean();
        case Integer:
            return value.AsInteger();
        case Real:
            return value.AsReal();
        case Text:
            return value.AsString();
        default:
            return value;
        }
    } catch (const ERegistryDataType& error) {
        return takeAsMissing(error);
    } catch (const EVariantError& error) {
        return takeAsMissing(error);
    }
}

void ReportUnreadableValues(const QStringList& unreadable)
{
    if (!unreadable.isEmpty())
        ShowError(Format("These values in %s cannot be read, and are taken as missing:\n%s", Registry::FileName(),
                         unreadable.join(u'\n')));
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
