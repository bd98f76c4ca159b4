#include "base/stores/RegistryRegistry.h"

#include "base/HexText.h"
#include "base/stores/ChunkStore.h"
#include "base/stores/Preferences.h"
#include "base/stores/RealBytes.h"
#include "base/stores/WideRegistry.h"
#include "platform/core/Text.h"

namespace {

// Of a value's name, a section's lines show no more than this.
constexpr qsizetype LongestListedName = 255;

QString ValueToText(const TRegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return TextUpToNul(*text);
    if (const auto* integer = std::get_if<std::int32_t>(&value))
        return QString::number(std::uint32_t(*integer));
    return AnsiToWide(BytesToHex(std::get<std::string>(value)));
}

} // namespace

QString TRegistryKeys::SectionKey(const QString& section) const
{
    return baseKey_ + u'\\' + section;
}

std::optional<TWideRegistry> TRegistryKeys::OpenValue(const QString& section, const QString& name) const
{
    TWideRegistry key;
    if (key.OpenKeyReadOnly(SectionKey(section)) && key.ValueExists(name))
        return key;
    return std::nullopt;
}

template <class T, class Refusing>
T TRegistryKeys::Read(const QString& section, const QString& name, const T& fallback, Refusing refusing) const
{
    const auto key = OpenValue(section, name);
    if (!key)
        return fallback;
    if (otherKind_ == TOtherKind::Refused)
        return refusing(*key);
    const TVariant value = ReadEditedValue(*key, name, fallback, unreadable_);
    if constexpr (std::is_same_v<T, bool>)
        return value.AsBoolean();
    else if constexpr (std::is_same_v<T, int>)
        return value.AsInteger();
    else if constexpr (std::is_same_v<T, double>)
        return value.AsReal();
    else
        return value.AsString();
}

bool TRegistryKeys::ReadBool(const QString& section, const QString& name, bool fallback) const
{
    return Read(section, name, fallback, [&](const TWideRegistry& key) { return key.ReadBool(name); });
}

int TRegistryKeys::ReadInteger(const QString& section, const QString& name, int fallback) const
{
    return Read(section, name, fallback, [&](const TWideRegistry& key) { return key.ReadInteger(name); });
}

double TRegistryKeys::ReadFloat(const QString& section, const QString& name, double fallback) const
{
    return Read(section, name, fallback, [&](const TWideRegistry& key) { return key.ReadFloat(name); });
}

QString TRegistryKeys::ReadString(const QString& section, const QString& name, const QString& fallback) const
{
    return Read(section, name, fallback, [&](const TWideRegistry& key) { return key.ReadString(name); });
}

std::string TRegistryKeys::ReadBinaryStream(const QString& section, const QString& name) const
{
    return name.isEmpty() ? std::string() : ReadChunkedValue(SectionKey(section), name);
}

void TRegistryKeys::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteInteger(section, name, value);
}

void TRegistryKeys::WriteInteger(const QString& section, const QString& name, int value)
{
    Registry::Write(SectionKey(section), name, value);
}

void TRegistryKeys::WriteFloat(const QString& section, const QString& name, double value)
{
    Registry::Write(SectionKey(section), name, RealToBytes(value));
}

void TRegistryKeys::WriteString(const QString& section, const QString& name, const QString& value)
{
    Registry::Write(SectionKey(section), name, value);
}

QStringList TRegistryKeys::ReadSections() const
{
    return Registry::SubKeyNames(baseKey_);
}

QStringList TRegistryKeys::ReadSection(const QString& section) const
{
    return Registry::ValueNames(SectionKey(section));
}

QStringList TRegistryKeys::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    for (const QString& name : ReadSection(section)) {
        if (const auto value = Registry::Read(SectionKey(section), name))
            lines << name.left(LongestListedName) + u'=' + ValueToText(*value);
    }
    return lines;
}

bool TRegistryKeys::SectionExists(const QString& section) const
{
    return Registry::KeyExists(SectionKey(section));
}

bool TRegistryKeys::ValueExists(const QString& section, const QString& name) const
{
    return OpenValue(section, name).has_value();
}

void TRegistryKeys::EraseSection(const QString& section)
{
    if (!SectionExists(section))
        return;
    TRegistryBatch deletion;
    deletion.DeleteKey(SectionKey(section));
    Registry::Commit(deletion);
}

void TRegistryKeys::DeleteKey(const QString& section, const QString& name)
{
    if (!ValueExists(section, name))
        return;
    TRegistryBatch deletion;
    deletion.DeleteValue(SectionKey(section), name);
    Registry::Commit(deletion);
}

void TRegistryKeys::WriteBinaryStream(const QString& section, const QString& name, std::string_view bytes)
{
    if (!name.isEmpty())
        WriteChunkedValue(SectionKey(section), name, bytes);
}
