#include "fix/updater/Updater.h"

#include "base/Folders.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/BagObject.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileHandle.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"
#include "platform/core/System.h"
#include "platform/core/Trailer.h"

#include <QDir>

#include <algorithm>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* PlayerItem = "Player.exe";
constexpr const char* PlayerMask = "!*.EXE";
constexpr mode_t AllModeBits = 07777;

// Fix writes as administrator into folders that others may have been able to change. So each folder is opened once,
// without following a link, and every later step names its files relative to that handle: a link or a folder
// swapped in after the check cannot aim a write elsewhere.
struct TInstalledPlayer
{
    QString FolderName;
    std::shared_ptr<TFileHandle> Folder;
    std::string FileName;
};

std::string Native(const QString& name)
{
    return name.toUtf8().toStdString();
}

struct TEntry
{
    QString Name;
    mode_t Kind;
};

// In name order, ignoring case; links are listed as links.
std::vector<TEntry> ListEntries(const TFileHandle& folder)
{
    const auto close = [](DIR* opened) { ::closedir(opened); };
    const std::unique_ptr<DIR, decltype(close)> listing(::fdopendir(::dup(folder.Get())), close);
    std::vector<TEntry> entries;
    if (!listing)
        return entries;
    ::rewinddir(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        struct stat status
        {
        };
        if (name == "." || name == ".." || ::fstatat(folder.Get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries.push_back({QString::fromUtf8(name.data(), qsizetype(name.size())), status.st_mode & S_IFMT});
    }
    std::ranges::sort(entries, [](const TEntry& one, const TEntry& other) {
        return one.Name.compare(other.Name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

TFileHandle OpenFolder(int parent, const std::string& name)
{
    return TFileHandle(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool IsOutdated(const TFileHandle& folder, const std::string& fileName)
{
    const TFileHandle file(::openat(folder.Get(), fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status
    {
    };
    if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < TExecutableTrailer::Size)
        return false;
    std::string tail(TExecutableTrailer::Size, '\0');
    if (::pread(file.Get(), tail.data(), tail.size(), status.st_size - TExecutableTrailer::Size) !=
        ssize_t(tail.size()))
        return false;
    TMemoryStream stream(std::move(tail));
    const auto trailer = TExecutableTrailer::Read(stream);
    if (!trailer)
        return false;
    const QString version =
        Format("%d.%d.%d.%d", trailer->Version[0], trailer->Version[1], trailer->Version[2], trailer->Version[3]);
    return version.startsWith("16.") || version.startsWith("17.") || version.startsWith("18.");
}

std::vector<TInstalledPlayer> FindOutdatedPlayers(const std::function<void(const QString& line)>& report)
{
    const QString basePath = ResolvePath(JoinPath(GetProgramFilesFolder(), "Brightfold"));
    const TFileHandle base(::open(Native(basePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<TInstalledPlayer> players;
    if (!base.IsOpen())
        return players;
    for (const auto& [folderName, kind] : ListEntries(base)) {
        if (kind == S_IFLNK && OpenFolder(base.Get(), Native(folderName + "/.")).IsOpen())
            report(Format("%s -> left alone, it is a link", folderName));
        if (kind != S_IFDIR)
            continue;
        auto folder = std::make_shared<TFileHandle>(OpenFolder(base.Get(), Native(folderName)));
        if (!folder->IsOpen())
            continue;
        for (const auto& [fileName, fileKind] : ListEntries(*folder)) {
            if (!QDir::match(PlayerMask, fileName))
                continue;
            if (fileKind == S_IFLNK)
                report(Format("%s -> left alone, %s is a link", folderName, fileName));
            else if (fileKind == S_IFREG && IsOutdated(*folder, Native(fileName)))
                players.push_back({folderName, folder, Native(fileName)});
        }
    }
    return players;
}

void Check(bool succeeded, const TInstalledPlayer& player)
{
    if (!succeeded) {
        const QString reason = SysErrorMessage(errno);
        throw EFCreateError(Format("Cannot create file \"%s/%s\". %s", player.FolderName,
                                   QString::fromStdString(player.FileName), reason));
    }
}

// Written beside the old Player and renamed over it, so that a failed copy leaves the old one whole.
void ReplacePlayer(const TInstalledPlayer& player, std::string_view bytes)
{
    const int folder = player.Folder->Get();
    struct stat old
    {
    };
    Check(::fstatat(folder, player.FileName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode), player);
    const std::string temporary = Format(".fixing-%.8x", std::random_device()()).toStdString();
    const TFileHandle file(
        ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    Check(file.IsOpen(), player);
    bool renamed = false;
    const TScopeExit removeLeftover([&] {
        if (!renamed)
            ::unlinkat(folder, temporary.c_str(), 0);
    });
    // Only root may give a file away, and some file systems know neither owners nor modes.
    std::ignore = ::fchown(file.Get(), old.st_uid, old.st_gid);
    ::fchmod(file.Get(), old.st_mode & AllModeBits);
    Check(file.WriteAll(bytes) && ::fsync(file.Get()) == 0, player);
    Check(::renameat(folder, temporary.c_str(), folder, player.FileName.c_str()) == 0, player);
    renamed = true;
    ::fsync(folder);
}

std::string ReadPayload(const TBaggage& payload)
{
    const auto container = payload.FindItem(PlayerItem).Bag;
    // Nothing vouches for a Player that came over the network, and it would be installed for every user.
    if (container && container->GetKind() == TBagObject::Kind::Remote)
        throw EBaggage(
            Format("Fix installs a Player only from this computer, not from \"%s\"!", container->Location()));
    // Asked for a name in no container, the reader would take a stray file from the current folder.
    std::string player = container ? payload.ReadItem(PlayerItem) : std::string();
    if (player.empty())
        throw EBaggage(Format("TBaggageStream.Create failed (%s)!\r\nFix carries no Player.", PlayerItem));
    return player;
}

} // namespace

void UpdateInstalledPlayers(const TBaggage& payload, const std::function<void(const QString& line)>& report)
{
    const std::vector<TInstalledPlayer> players = FindOutdatedPlayers(report);
    if (players.empty())
        return report("Nothing to fix!");
    const std::string newPlayer = ReadPayload(payload);
    for (const TInstalledPlayer& player : players) {
        ReplacePlayer(player, newPlayer);
        report(player.FolderName + " -> updated");
    }
}
