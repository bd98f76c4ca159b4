// File names as courses write them, with either slash and in any case, and the folders of the user's desktop.
// Folders are returned without a trailing separator.
#pragma once

#include <QString>

#include <optional>

// These only look at the text.
QString ToNativePath(QString path);
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path); // with its trailing separator
QString ExtractFileExt(const QString& path);  // with its dot
QString ChangeFileExt(const QString& path, const QString& extension);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
QString JoinPath(const QString& folder, const QString& name);
// Makes any text one harmless path component that the file system takes.
QString ToPathComponent(const QString& text);

// The path with native separators and each existing component in the case that it has on disk.
QString ResolvePath(const QString& path);
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
bool ForceDirectories(const QString& path);

// The only way in which a name from outside becomes a path: the resolved path of a relative name below the folder,
// or nothing when the name is empty, absolute, or leads out by ".." or a link. The file need not exist.
std::optional<QString> ConfinePath(const QString& folder, const QString& name);

enum class ShellFolder
{
    Home,
    Desktop,
    Documents,
    Music,
    Pictures,
    Videos,
    AppData,
    Config,
    Cache,
    Temp,
    ProgramFiles
};
QString GetShellFolder(ShellFolder folder);
// The running program's own file.
QString ProgramFileName();
