// The settings store of a profile in a folder or a zip: an ini file, or without a file name an ini text in memory.
#pragma once

#include "base/stores/KeeperRegistry.h"
#include "base/stores/WideIniFiles.h"

class TIniFileRegistry : public TKeeperRegistry<TFixedMemIniFile>
{
public:
    // Throws EStreamError when the file is there but cannot be read. A file that cannot be read whole, such as one in
    // UTF-16 without its mark, is set aside and reported, so that no save writes over what it holds, and what could be
    // read is written anew at once.
    explicit TIniFileRegistry(const QString& fileName = {});
    TIniFileRegistry(const TIniFileRegistry&) = delete;
    TIniFileRegistry& operator=(const TIniFileRegistry&) = delete;
    // Writes what was changed after the last UpdateFile, and shows a message when that fails.
    ~TIniFileRegistry() override;

    // Throws EStreamError and leaves the old file when it fails.
    void UpdateFile();
    TFixedMemIniFile& IniFile() { return keeper_; }

private:
    void SetDamagedFileAside();

    // The revision that was loaded, or that the owner last tried to write.
    int settledRevision_;
};
