#include "platform/core/Files.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileHandle.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

constexpr mode_t PrivateMode = 0600;
constexpr mode_t OrdinaryMode = 0666;
constexpr mode_t AllModeBits = 07777;

void Check(bool succeeded, const QString& path)
{
    if (!succeeded) {
        const QString reason = SysErrorMessage(errno);
        throw EWriteError(Format("Cannot write file \"%s\". %s", path, reason));
    }
}

// A link is kept, and the file behind it replaced.
QString FileBehind(const QString& path)
{
    const QFileInfo file(ResolvePath(path));
    return file.isSymLink() && file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
}

constexpr std::string_view TemporaryPrefix = ".saving-";
constexpr std::size_t TemporaryDigits = 8;

std::string TemporaryNameBeside(const QString& path)
{
    return (ExtractFilePath(path) + Format("%s%.8x", TemporaryPrefix, std::random_device()())).toStdString();
}

bool IsTemporaryName(std::string_view name)
{
    // As the name's format writes them.
    const auto isDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    return name.size() == TemporaryPrefix.size() + TemporaryDigits && name.starts_with(TemporaryPrefix) &&
           std::ranges::all_of(name.substr(TemporaryPrefix.size()), isDigit);
}

bool IsSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whoever writes a temporary file holds a lock on it until it has its place, and the lock goes with the process that
// held it. So one that nobody holds was left by a save that was killed.
void RemoveLeftoverTemporaries(const QString& folderPath)
{
    const auto close = [](DIR* opened) { ::closedir(opened); };
    const std::unique_ptr<DIR, decltype(close)> folder(::opendir(folderPath.toUtf8().constData()), close);
    if (!folder)
        return;
    const int folderHandle = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        const TFileHandle file(
            ::openat(folderHandle, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened
        {
        }, named{};
        // The name is checked again under the lock: the file may have had its place meanwhile and another taken it.
        if (file.IsOpen() && ::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderHandle, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(opened, named))
            ::unlinkat(folderHandle, entry->d_name, 0);
    }
}

void Lock(const TFileHandle& file)
{
    while (::flock(file.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool StillNamed(const TFileHandle& file, const std::string& path)
{
    struct stat opened
    {
    }, named{};
    return ::fstat(file.Get(), &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && IsSameFile(opened, named);
}

// Created and locked, as the removal of leftovers expects; one that another process took for a leftover between the
// two steps is given up for a new name.
TFileHandle CreateTemporaryBeside(const QString& target, mode_t mode, std::string& temporary)
{
    for (;;) {
        temporary = TemporaryNameBeside(target);
        TFileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!file.IsOpen())
            return file;
        Lock(file);
        if (StillNamed(file, temporary))
            return file;
    }
}

void KeepModeAndOwner(const TFileHandle& file, const QString& oldPath)
{
    struct stat old
    {
    };
    if (::stat(oldPath.toUtf8().constData(), &old) != 0)
        return;
    // Only root may give a file away, and some file systems know neither owners nor modes.
    std::ignore = ::fchown(file.Get(), old.st_uid, old.st_gid);
    ::fchmod(file.Get(), old.st_mode & AllModeBits);
}

// The old file stays in its place meanwhile, so there is no moment without one.
void KeepAsBackup(const QString& path, const QString& backupPath, bool isPrivate)
{
    if (!QFileInfo(path).isFile())
        return;
    const QString backup = FileBehind(backupPath);
    const std::string temporary = TemporaryNameBeside(backup);
    // The link is a second name of the old file, which is locked first, so that it is never taken for a leftover.
    const TFileHandle old(::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC));
    if (old.IsOpen())
        Lock(old);
    const TScopeExit removeLink([&] { ::unlink(temporary.c_str()); });
    if (::link(path.toUtf8().constData(), temporary.c_str()) == 0)
        Check(::rename(temporary.c_str(), backup.toUtf8().constData()) == 0, backupPath);
    else
        SafeSave(backup, ReadFileBytes(path), {.Private = isPrivate});
}

void SyncFolderOf(const QString& path)
{
    const TFileHandle folder(::open(ExtractFilePath(path).toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen())
        ::fsync(folder.Get());
}

} // namespace

std::string ReadFileBytes(const QString& path)
{
    return TFileStream(path).ReadToEnd();
}

void SafeSave(const QString& path, std::string_view bytes, const TSaveOptions& options)
{
    const QString target = FileBehind(path);
    RemoveLeftoverTemporaries(ExtractFilePath(target));
    std::string temporary;
    const TFileHandle file = CreateTemporaryBeside(target, options.Private ? PrivateMode : OrdinaryMode, temporary);
    if (!file.IsOpen()) {
        const QString reason = SysErrorMessage(errno);
        throw EFCreateError(Format("Cannot create file \"%s\". %s", path, reason));
    }
    const TScopeExit removeLeftover([&] { ::unlink(temporary.c_str()); });

    if (!options.Private)
        KeepModeAndOwner(file, target);
    Check(file.WriteAll(bytes) && ::fsync(file.Get()) == 0, path);
    if (!options.BackupPath.isEmpty())
        KeepAsBackup(target, options.BackupPath, options.Private);
    Check(::rename(temporary.c_str(), target.toUtf8().constData()) == 0, path);
    SyncFolderOf(target);
}

QString UnusedAsideName(const QString& path)
{
    QString aside = path + ".unread";
    for (int number = 2; QFileInfo::exists(aside); ++number)
        aside = Format("%s.unread%d", path, number);
    return aside;
}

QString SetFileAside(const QString& path)
{
    const QString source = ResolvePath(path);
    QString aside = UnusedAsideName(source);
    Check(::rename(source.toUtf8().constData(), aside.toUtf8().constData()) == 0, aside);
    return aside;
}

void ReplaceFile(const QString& source, const QString& target)
{
    const QString resolved = QFileInfo(ResolvePath(target)).absoluteFilePath();
    Check(::rename(ResolvePath(source).toUtf8().constData(), resolved.toUtf8().constData()) == 0, target);
    SyncFolderOf(resolved);
}
