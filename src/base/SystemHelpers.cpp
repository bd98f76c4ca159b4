#include "base/SystemHelpers.h"

#include "base/WideUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/System.h"
#include "platform/core/Trailer.h"

#include <QDir>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int MaxComputerNameLength = 16;
constexpr int MaxUserNameLength = 51;

QString NameFilterOf(const QString& mask)
{
    // "*.*" also means names without a dot, and a bracket is a character like any other.
    QString filter = ExtractFileName(mask);
    return filter == "*.*" ? "*" : filter.replace("[", "[[]");
}

QStringList MatchingNames(const QString& mask, QDir::Filters kinds)
{
    const QDir folder(ResolvePath(ExtractFilePath(mask)));
    return folder.entryList({NameFilterOf(mask)}, kinds | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QStringList ListFolderEntries(const QString& mask, bool withFolder, bool withDots)
{
    const QDir::Filters everything = QDir::AllEntries | QDir::System;
    QStringList names = MatchingNames(mask, withDots ? everything : everything | QDir::NoDotAndDotDot);
    if (withFolder) {
        for (QString& name : names)
            name.prepend(ExtractFilePath(mask));
    }
    return names;
}

QStringList ListFilesOnly(const QString& mask)
{
    return MatchingNames(mask, QDir::Files);
}

std::int64_t GetFileSize64(const QString& fileName)
{
    const QFileInfo file(ResolvePath(fileName));
    if (!file.exists())
        return -1;
    return file.isDir() ? 0 : file.size();
}

QString GetFileVersionStr(const QString& fileName, const QString& format)
{
    const auto trailer = TExecutableTrailer::Read(fileName);
    if (!trailer)
        return {};
    const auto [major, minor, release, build] = trailer->Version;
    return Format(DefaultIfEmpty(format, "%d.%d.%d.%d"), major, minor, release, build);
}

QString GetComputerNameStr()
{
    return QSysInfo::machineHostName().left(MaxComputerNameLength);
}

QString GetUserNameStr()
{
    return LogonName().left(MaxUserNameLength);
}

QString GetUserDisplayName()
{
    return DefaultIfEmpty(FullUserName().left(MaxUserNameLength), GetUserNameStr());
}

std::int64_t GetMilliseconds()
{
    return GetTickCount();
}

void PumpMessagesFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(milliseconds, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
