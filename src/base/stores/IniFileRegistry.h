// The settings store of a profile in a folder or a zip: an ini file, or without a file name an ini text in memory.
#pragma once

#include "base/stores/RegistryObject.h"
#include "base/stores/WideIniFiles.h"

class TIniFileRegistry : public IRegistryObject
{
public:
    // Throws EStreamError when the file is there but cannot be read.
    explicit TIniFileRegistry(const QString& fileName = {});
    TIniFileRegistry(const TIniFileRegistry&) = delete;
    TIniFileRegistry& operator=(const TIniFileRegistry&) = delete;
    // Writes what was changed after the last UpdateFile, and shows a message when that fails.
    ~TIniFileRegistry() override;

    // Throws EStreamError and leaves the old file when it fails.
    void UpdateFile();
    TFixedMemIniFile& IniFile() { return ini_; }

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

    TFixedMemIniFile ini_;
    // The revision that was loaded, or that the owner last tried to write.
    int settledRevision_;
};
