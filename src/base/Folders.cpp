#include "base/Folders.h"

#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QTemporaryFile>

namespace {

constexpr auto MakerFolderName = "Brightfold";
constexpr auto LauncherFolderName = "Launcher";
constexpr auto OrvLmsFolderName = "orvlms";
constexpr auto MobileVolumeLabel = "Mobile";

QString GetMobileDrive()
{
    return FindDriveByVolumeLabel(MobileVolumeLabel);
}

constexpr struct
{
    const char* Name;
    QString (*Folder)();
} DirMacros[] = {
    {"<MobileDir>", GetMobileDrive},
    {"<LocalAppOrvLmsDir>", GetLocalOrvLmsFolder},
    {"<AppOrvLmsDir>", GetLocalOrvLmsFolder},
    {"<OrvLmsDir>", GetSystemDriveOrvLmsFolder},
    {"<LaunchDir>", GetLauncherFolder},
    {"<ProgFilesDir>", GetProgramFilesFolder},
    {"<AppDir>", GetMakerAppFolder},
    {"<ProgDir>", GetProgramsMenuFolder},
    {"<TempDir>", GetTempFolder},
    {"<SameDir>", GetModuleFolder},
};

QString FolderPath(ShellFolder folder)
{
    return IncludeTrailingPathDelimiter(GetShellFolder(folder));
}

QString SubfolderPath(const QString& parent, const QString& name)
{
    return IncludeTrailingPathDelimiter(JoinPath(parent, name));
}

QString QuoteSwitchValue(QString text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals >= 0 && text.contains(u' ') && !text.contains(u'"'))
        text.insert(equals + 1, u'"').append(u'"');
    return text;
}

} // namespace

QString GetAppDataFolder()
{
    return FolderPath(ShellFolder::AppData);
}

QString GetLocalAppDataFolder()
{
    // Nothing roams here, so the two are one.
    return GetAppDataFolder();
}

QString GetLocalAppDataLowFolder()
{
    const QString folder = GetShellFolder(ShellFolder::Cache);
    return ForceDirectories(folder) ? folder : QString();
}

QString GetDesktopFolder()
{
    return FolderPath(ShellFolder::Desktop);
}

QString GetProgramFilesFolder()
{
    return FolderPath(ShellFolder::ProgramFiles);
}

QString GetProgramsMenuFolder()
{
    return SubfolderPath(GetAppDataFolder(), "applications");
}

QString GetTempFolder()
{
    return FolderPath(ShellFolder::Temp);
}

QString GetModuleFolder()
{
    return ExtractFilePath(ProgramFileName());
}

bool IsFolderWritable(const QString& folder)
{
    return !folder.isEmpty() && QTemporaryFile(JoinPath(ResolvePath(folder), "~BFXXXXXX")).open();
}

QString GetWritableLocalAppDataFolder()
{
    QString folder = GetLocalAppDataFolder();
    if (ForceDirectories(folder) && IsFolderWritable(folder))
        return folder;
    const QString low = GetLocalAppDataLowFolder();
    return low.isEmpty() ? folder : IncludeTrailingPathDelimiter(low);
}

QString BuildLocalAppDataPath(const QString& folder, const QString& subfolder)
{
    return SubfolderPath(JoinPath(GetWritableLocalAppDataFolder(), folder), subfolder);
}

QString BuildAppDataPath(const QString& folder, const QString& subfolder)
{
    return SubfolderPath(JoinPath(GetAppDataFolder(), folder), subfolder);
}

QString GetMakerAppFolder()
{
    return JoinPath(GetWritableLocalAppDataFolder(), MakerFolderName);
}

QString GetLauncherFolder()
{
    return JoinPath(GetMakerAppFolder(), LauncherFolderName);
}

QString GetLocalOrvLmsFolder()
{
    return JoinPath(GetMakerAppFolder(), OrvLmsFolderName);
}

QString GetSystemDriveOrvLmsFolder()
{
    return SubfolderPath(QDir::rootPath(), OrvLmsFolderName);
}

QStringList ListLocalDrives()
{
    QStringList roots;
    for (const TVolume& volume : LocalVolumes())
        roots << volume.Root;
    return roots;
}

QString GetVolumeLabelStr(const QString& root)
{
    for (const TVolume& volume : LocalVolumes()) {
        if (volume.Root == IncludeTrailingPathDelimiter(root))
            return volume.Label;
    }
    return {};
}

QString FindDriveByVolumeLabel(const QString& label)
{
    for (const TVolume& volume : LocalVolumes()) {
        if (!volume.Label.isEmpty() && SameText(volume.Label, label))
            return volume.Root;
    }
    return {};
}

QString DecodePercentEscapes(const QString& text)
{
    constexpr int DigitCount = 2;
    QString decoded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto code = text[i] == u'%' ? TryStrToInt(u'$' + text.mid(i + 1, DigitCount)) : std::nullopt;
        decoded += code ? QChar(AnsiToWide(char(*code))) : text[i];
        if (code)
            i += DigitCount;
    }
    return decoded;
}

QString ExpandDirMacros(const QString& text)
{
    QString expanded = DecodePercentEscapes(text);
    for (const auto& [name, folder] : DirMacros) {
        if (expanded.contains(name, Qt::CaseInsensitive))
            expanded.replace(name, folder(), Qt::CaseInsensitive);
    }
    return QuoteSwitchValue(expanded);
}
