#include "platform/core/System.h"

#include "platform/core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <array>

#include <pwd.h>
#include <unistd.h>

namespace {

QString AccountField(char* passwd::*field)
{
    passwd account{};
    passwd* found = nullptr;
    std::array<char, 16 * 1024> texts;
    ::getpwuid_r(::getuid(), &account, texts.data(), texts.size(), &found);
    return found ? QString::fromUtf8(account.*field) : QString();
}

} // namespace

std::vector<TVolume> LocalVolumes()
{
    std::vector<TVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (storage.isRoot() || storage.device().startsWith("/dev/"))
            volumes.push_back({IncludeTrailingPathDelimiter(storage.rootPath()), storage.name()});
    }
    return volumes;
}

QString LogonName()
{
    return AccountField(&passwd::pw_name);
}

QString FullUserName()
{
    // Room and telephone numbers follow the name.
    return AccountField(&passwd::pw_gecos).section(u',', 0, 0);
}

std::vector<QString> OpticalVolumes()
{
    std::vector<QString> roots;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (storage.fileSystemType() == "iso9660" || storage.fileSystemType() == "udf")
            roots.push_back(IncludeTrailingPathDelimiter(storage.rootPath()));
    }
    return roots;
}

// Discs and memory sticks mark every file as executable, so that bit counts only for a file without a type.
bool IsProgramOrLauncher(const QString& path)
{
    static const QStringList runnable =
        QString("appimage bash bat cmd com deb desktop exe flatpakref jar jnlp js lnk msi pif pl ps1 py rb rpm run "
                "scr sh url vbs")
            .split(u' ');
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (runnable.contains(QFileInfo(path).suffix().toLower()) || runnable.contains(target.suffix().toLower()))
        return true;
    if (target.isDir())
        return false;
    QFile file(path);
    if (!target.isFile() || (target.suffix().isEmpty() && target.isExecutable()) || !file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray start = file.read(4096);
    return start.startsWith("\177ELF") || start.startsWith("MZ") || start.startsWith("#!") ||
           start.contains("[Desktop Entry]");
}

bool IsDebuggerAttached()
{
    QFile status("/proc/self/status");
    return status.open(QIODevice::ReadOnly) &&
           QString::fromLatin1(status.readAll()).contains(QRegularExpression("TracerPid:\\s*[1-9]"));
}

int PhysicalMemoryMB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? int((std::int64_t(pages) * pageSize) >> 20) : 0;
}
