// Reading whole files, and the one way in which files are saved.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Throws EStreamError.
std::string ReadFileBytes(const QString& path);

struct TSaveOptions
{
    // Readable by the user only. Otherwise a replaced file keeps its mode.
    bool Private = false;
    // Where the old file goes once the new one is complete; empty for nowhere.
    QString BackupPath;
};

// Writes beside the path, syncs and renames, so that the old or the new file is there whatever happens.
// Throws EStreamError and leaves the old file when it fails. The folder must exist.
void SafeSave(const QString& path, std::string_view bytes, const TSaveOptions& options = {});

// Renames a file that could not be read to a name not yet in use, and returns that. Throws EStreamError.
QString SetFileAside(const QString& path);
QString UnusedAsideName(const QString& path);

// Puts the source in the target's place in one step. Throws EStreamError.
void ReplaceFile(const QString& source, const QString& target);
