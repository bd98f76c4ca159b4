// The settings store of a profile in the registry: one key for each section, below a base key.
// Each write is committed at once. Reading a value as another type than it has throws ERegistryDataType, unless the
// store converts it.
#pragma once

#include "base/stores/KeeperRegistry.h"

#include <optional>

class TWideRegistry;

// How reads take a value of another kind than the one asked for.
enum class TOtherKind
{
    Refused,
    // As a variant converts it; one that cannot be converted is taken as missing, and listed.
    Converted
};

// The registry's keys below a base key, read and written under the names of an ini file's methods.
class TRegistryKeys
{
public:
    explicit TRegistryKeys(QString baseKey, TOtherKind otherKind = TOtherKind::Refused)
        : baseKey_(std::move(baseKey)), otherKind_(otherKind)
    {}

    bool ReadBool(const QString& section, const QString& name, bool fallback) const;
    int ReadInteger(const QString& section, const QString& name, int fallback) const;
    double ReadFloat(const QString& section, const QString& name, double fallback) const;
    QString ReadString(const QString& section, const QString& name, const QString& fallback) const;
    std::string ReadBinaryStream(const QString& section, const QString& name) const;

    void WriteBool(const QString& section, const QString& name, bool value);
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteFloat(const QString& section, const QString& name, double value);
    void WriteString(const QString& section, const QString& name, const QString& value);
    void WriteBinaryStream(const QString& section, const QString& name, std::string_view bytes);

    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& name) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);

    // What converting reads took as missing, each as "KEY\NAME: reason".
    const QStringList& Unreadable() const { return unreadable_; }

private:
    QString SectionKey(const QString& section) const;
    // Stands on the section's key, if that has the value.
    std::optional<TWideRegistry> OpenValue(const QString& section, const QString& name) const;
    template <class T, class Refusing>
    T Read(const QString& section, const QString& name, const T& fallback, Refusing refusing) const;

    QString baseKey_;
    TOtherKind otherKind_;
    mutable QStringList unreadable_;
};

class TRegistryRegistry : public TKeeperRegistry<TRegistryKeys>
{
public:
    explicit TRegistryRegistry(QString baseKey, TOtherKind otherKind = TOtherKind::Refused)
        : TKeeperRegistry(std::move(baseKey), otherKind)
    {}

    const QStringList& Unreadable() const { return keeper_.Unreadable(); }
};
