// The folders in which the maker's programs keep their files, the drives, and the macros by which a course names
// them. A folder ends in a separator unless its comment says "bare".
#pragma once

#include <QStringList>

QString GetAppDataFolder();
QString GetLocalAppDataFolder();
QString GetLocalAppDataLowFolder(); // bare
QString GetDesktopFolder();
QString GetProgramFilesFolder();
QString GetProgramsMenuFolder();
QString GetTempFolder();
// Where the running program lies.
QString GetModuleFolder();

// Tries it with a temporary file.
bool IsFolderWritable(const QString& folder);
// The local application data folder, or the low one where that cannot be written.
QString GetWritableLocalAppDataFolder();
QString BuildLocalAppDataPath(const QString& folder, const QString& subfolder);
QString BuildAppDataPath(const QString& folder, const QString& subfolder);
QString GetMakerAppFolder();    // bare
QString GetLauncherFolder();    // bare
QString GetLocalOrvLmsFolder(); // bare
QString GetSystemDriveOrvLmsFolder();

// The roots of the mounted disks. The look-ups give the empty text when they find nothing.
QStringList ListLocalDrives();
QString GetVolumeLabelStr(const QString& root);
QString FindDriveByVolumeLabel(const QString& label);

// "%41" becomes "A", by code page 1252. What is no escape stays.
QString DecodePercentEscapes(const QString& text);
// Decodes escapes, puts folders in place of macros such as "<AppDir>", and quotes a switch's value that has blanks.
QString ExpandDirMacros(const QString& text);
