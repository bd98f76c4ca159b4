#include "platform/core/Files.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileHandle.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"

#include <QFileInfo>

#include <cstdio>
#include <random>

#include <fcntl.h>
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

std::string TemporaryNameBeside(const QString& path)
{
    return (ExtractFilePath(path) + Format(".saving-%.8x", std::random_device()())).toStdString();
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
    const std::string temporary = TemporaryNameBeside(target);
    const TFileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  options.Private ? PrivateMode : OrdinaryMode));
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
