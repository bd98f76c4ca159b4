#include "fix/updater/Updater.h"

#include "base/Folders.h"
#include "base/SystemHelpers.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/BagObject.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

#include <QDir>

namespace {

constexpr const char* PlayerItem = "Player.exe";

struct TInstalledPlayer
{
    QString FolderName;
    QString Path;
};

bool IsOutdated(const QString& path)
{
    const QString version = GetFileVersionStr(path);
    return version.startsWith("16.") || version.startsWith("17.") || version.startsWith("18.");
}

QStringList ListSubdirectories(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

std::vector<TInstalledPlayer> FindOutdatedPlayers()
{
    const QString base = ResolvePath(JoinPath(GetProgramFilesFolder(), "Brightfold"));
    std::vector<TInstalledPlayer> players;
    for (const QString& folderName : ListSubdirectories(base)) {
        const QString folder = JoinPath(base, folderName);
        for (const QString& fileName : ListFilesOnly(JoinPath(folder, "!*.EXE")))
            if (const QString path = JoinPath(folder, fileName); IsOutdated(path))
                players.push_back({folderName, path});
    }
    return players;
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
    const std::vector<TInstalledPlayer> players = FindOutdatedPlayers();
    if (players.empty())
        return report("Nothing to fix!");
    const std::string newPlayer = ReadPayload(payload);
    for (const TInstalledPlayer& player : players) {
        SafeSave(player.Path, newPlayer);
        report(player.FolderName + " -> updated");
    }
}
