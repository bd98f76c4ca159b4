#include "base/stores/IniFileRegistry.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"

TIniFileRegistry::TIniFileRegistry(const QString& fileName) : ini_(fileName), settledRevision_(ini_.Revision()) {}

TIniFileRegistry::~TIniFileRegistry()
{
    try {
        if (ini_.Revision() != settledRevision_)
            UpdateFile();
    } catch (const std::exception& error) {
        ShowError(MessageOf(error));
    }
}

void TIniFileRegistry::UpdateFile()
{
    settledRevision_ = ini_.Revision();
    ini_.UpdateFile();
}

bool TIniFileRegistry::ReadBool(const QString& section, const QString& name, bool fallback) const
{
    return ini_.ReadBool(section, name, fallback);
}

int TIniFileRegistry::ReadInteger(const QString& section, const QString& name, int fallback) const
{
    return ini_.ReadInteger(section, name, fallback);
}

double TIniFileRegistry::ReadFloat(const QString& section, const QString& name, double fallback) const
{
    return ini_.ReadFloat(section, name, fallback);
}

QString TIniFileRegistry::ReadString(const QString& section, const QString& name, const QString& fallback) const
{
    return ini_.ReadString(section, name, fallback);
}

std::string TIniFileRegistry::ReadBinary(const QString& section, const QString& name) const
{
    return ini_.ReadBinaryStream(section, name);
}

void TIniFileRegistry::WriteBool(const QString& section, const QString& name, bool value)
{
    ini_.WriteBool(section, name, value);
}

void TIniFileRegistry::WriteInteger(const QString& section, const QString& name, int value)
{
    ini_.WriteInteger(section, name, value);
}

void TIniFileRegistry::WriteFloat(const QString& section, const QString& name, double value)
{
    ini_.WriteFloat(section, name, value);
}

void TIniFileRegistry::WriteString(const QString& section, const QString& name, const QString& value)
{
    ini_.WriteString(section, name, value);
}

QStringList TIniFileRegistry::ReadSections() const
{
    return ini_.ReadSections();
}

QStringList TIniFileRegistry::ReadSection(const QString& section) const
{
    return ini_.ReadSection(section);
}

QStringList TIniFileRegistry::ReadSectionValues(const QString& section) const
{
    return ini_.ReadSectionValues(section);
}

bool TIniFileRegistry::SectionExists(const QString& section) const
{
    return ini_.SectionExists(section);
}

bool TIniFileRegistry::ValueExists(const QString& section, const QString& name) const
{
    return ini_.ValueExists(section, name);
}

void TIniFileRegistry::EraseSection(const QString& section)
{
    ini_.EraseSection(section);
}

void TIniFileRegistry::DeleteKey(const QString& section, const QString& name)
{
    ini_.DeleteKey(section, name);
}

void TIniFileRegistry::WriteStream(const QString& section, const QString& name, std::string_view bytes)
{
    ini_.WriteBinaryStream(section, name, bytes);
}
