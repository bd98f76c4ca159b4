// What the operating system knows about the user, the machine and its disks.
// Whatever cannot be found out is empty.
#pragma once

#include <QString>

#include <vector>

struct TVolume
{
    QString Root; // with its trailing separator
    QString Label;
};

// The mounted fixed, removable and optical disks.
std::vector<TVolume> LocalVolumes();

QString LogonName();
QString FullUserName();

// The roots of the mounted CDs and DVDs, each with its trailing separator.
std::vector<QString> OpticalVolumes();
// Whether the desktop's opener might run the file, where it would show a document.
bool IsProgramOrLauncher(const QString& path);
bool IsDebuggerAttached();
// The machine's memory; 0 when it cannot be told.
int PhysicalMemoryMB();
