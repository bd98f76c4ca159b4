// A settings store that hands every call to the object that keeps its values: an ini file or the registry's keys.
// The keeper has the store's methods under the ini file's names, without being virtual; the stores differ only in it.
#pragma once

#include "base/stores/RegistryObject.h"

#include <utility>

template <class Keeper>
class TKeeperRegistry : public IRegistryObject
{
public:
    template <class... Arguments>
    explicit TKeeperRegistry(Arguments&&... arguments) : keeper_(std::forward<Arguments>(arguments)...)
    {}

    bool ReadBool(const QString& section, const QString& name, bool fallback) const override
    {
        return keeper_.ReadBool(section, name, fallback);
    }
    int ReadInteger(const QString& section, const QString& name, int fallback) const override
    {
        return keeper_.ReadInteger(section, name, fallback);
    }
    double ReadFloat(const QString& section, const QString& name, double fallback) const override
    {
        return keeper_.ReadFloat(section, name, fallback);
    }
    QString ReadString(const QString& section, const QString& name, const QString& fallback) const override
    {
        return keeper_.ReadString(section, name, fallback);
    }
    std::string ReadBinary(const QString& section, const QString& name) const override
    {
        return keeper_.ReadBinaryStream(section, name);
    }

    void WriteBool(const QString& section, const QString& name, bool value) override
    {
        keeper_.WriteBool(section, name, value);
    }
    void WriteInteger(const QString& section, const QString& name, int value) override
    {
        keeper_.WriteInteger(section, name, value);
    }
    void WriteFloat(const QString& section, const QString& name, double value) override
    {
        keeper_.WriteFloat(section, name, value);
    }
    void WriteString(const QString& section, const QString& name, const QString& value) override
    {
        keeper_.WriteString(section, name, value);
    }

    QStringList ReadSections() const override { return keeper_.ReadSections(); }
    QStringList ReadSection(const QString& section) const override { return keeper_.ReadSection(section); }
    QStringList ReadSectionValues(const QString& section) const override { return keeper_.ReadSectionValues(section); }
    bool SectionExists(const QString& section) const override { return keeper_.SectionExists(section); }
    bool ValueExists(const QString& section, const QString& name) const override
    {
        return keeper_.ValueExists(section, name);
    }
    void EraseSection(const QString& section) override { keeper_.EraseSection(section); }
    void DeleteKey(const QString& section, const QString& name) override { keeper_.DeleteKey(section, name); }

protected:
    void WriteStream(const QString& section, const QString& name, std::string_view bytes) override
    {
        keeper_.WriteBinaryStream(section, name, bytes);
    }

    Keeper keeper_;
};
