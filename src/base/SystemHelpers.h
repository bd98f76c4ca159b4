// Helpers that ask the system: for files and their versions, for the names of user and computer, and for the time.
#pragma once

#include <QStringList>

#include <cstdint>

// Some layouts depend on the system's generation. Every system that we run on counts as the newest.
inline constexpr bool IsWindowsVista = true;
inline constexpr bool IsWindowsServer2003 = false;

// A mask is a path whose last part may hold "*" and "?". It matches without case, and the names come sorted.
QStringList ListFolderEntries(const QString& mask, bool withFolder = false, bool withDots = false);
QStringList ListFilesOnly(const QString& mask);
// -1 when there is no such file.
std::int64_t GetFileSize64(const QString& fileName);
// The format takes the four parts of the version. Empty for a file without a version.
QString GetFileVersionStr(const QString& fileName, const QString& format = {});

QString GetComputerNameStr();
QString GetUserNameStr();
// The logon name where the user has no other.
QString GetUserDisplayName();

std::int64_t GetMilliseconds();
// Handles the thread's events for that long, asleep while there are none.
void PumpMessagesFor(int milliseconds);
