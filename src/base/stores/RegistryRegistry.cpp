#include "base/stores/RegistryRegistry.h"

#include "base/HexText.h"
#include "base/stores/ChunkStore.h"
#include "base/stores/RealBytes.h"
#include "base/stores/WideRegistry.h"
#include "platform/core/Text.h"

namespace {

QString ValueToText(const TRegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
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

bool TRegistryKeys::ReadBool(const QString& section, const QString& name, bool fallback) const
{
    const auto key = OpenValue(section, name);
    return key ? key->ReadBool(name) : fallback;
}

int TRegistryKeys::ReadInteger(const QString& section, const QString& name, int fallback) const
{
    const auto key = OpenValue(section, name);
    return key ? key->ReadInteger(name) : fallback;
}

double TRegistryKeys::ReadFloat(const QString& section, const QString& name, double fallback) const
{
    const auto key = OpenValue(section, name);
    return key ? key->ReadFloat(name) : fallback;
}

QString TRegistryKeys::ReadString(const QString& section, const QString& name, const QString& fallback) const
{
    const auto key = OpenValue(section, name);
    return key ? key->ReadString(name) : fallback;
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
            lines << name + u'=' + ValueToText(*value);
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
