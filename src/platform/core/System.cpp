#include "platform/core/System.h"

#include "platform/core/Paths.h"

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
