// The settings store of a profile in the registry: one key for each section, below a base key.
// Each write is committed at once. Reading a value as another type than it has throws ERegistryException.
#pragma once

#include "base/stores/RegistryObject.h"

#include <optional>

class TWideRegistry;

class TRegistryRegistry : public IRegistryObject
{
public:
    explicit TRegistryRegistry(QString baseKey) : baseKey_(std::move(baseKey)) {}

    bool ReadBool(const QString& section, const QString& name, bool fallback) const override;
    int ReadInteger(const QString& section, const QString& name, int fallback) const override;
    double ReadFloat(const QString& section, const QString& name, double fallback) const override;
    QString ReadString(const QString& section, const QString& name, const QString& fallback) const override;
    std::string ReadBinary(const QString& section, const QString& name) const override;

    void WriteBool(const QString& section, const QString& name, bool value) override;
    void WriteInteger(const QString& section, const QString& name, int value) override;
    void WriteFloat(const QString& section, const QString& name, double value) override;
    void WriteString(const QString& section, const QString& name, const QString& value) override;

    QStringList ReadSections() const override;
    QStringList ReadSection(const QString& section) const override;
    QStringList ReadSectionValues(const QString& section) const override;
    bool SectionExists(const QString& section) const override;
    bool ValueExists(const QString& section, const QString& name) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& name) override;

private:
    void WriteStream(const QString& section, const QString& name, std::string_view bytes) override;

    QString SectionKey(const QString& section) const;
    // Stands on the section's key, if that has the value.
    std::optional<TWideRegistry> OpenValue(const QString& section, const QString& name) const;

    QString baseKey_;
};
