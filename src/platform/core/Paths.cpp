#include "platform/core/Paths.h"

#include "platform/core/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {

// Leaves room for a number and an extension within the file system's 255 bytes.
constexpr qsizetype LongestComponent = 220;

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype NameStart(const QString& path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

QString NameOnDisk(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(folder + name))
        return name;
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& entry : QDir(folder).entryList(all, QDir::Name)) {
        if (SameText(entry, name))
            return entry;
    }
    return name;
}

// With every link followed; empty when that fails.
QString RealPath(const QString& path)
{
    std::error_code error;
    const auto real = std::filesystem::weakly_canonical(QFileInfo(path).absoluteFilePath().toStdString(), error);
    return error ? QString() : QString::fromStdString(real);
}

QString StandardFolder(QStandardPaths::StandardLocation location)
{
    return ExcludeTrailingPathDelimiter(QStandardPaths::writableLocation(location));
}

} // namespace

QString ToNativePath(QString path)
{
    return path.replace(u'\\', u'/');
}

QString ExtractFileName(const QString& path)
{
    return path.mid(NameStart(path));
}

QString ExtractFilePath(const QString& path)
{
    return path.left(NameStart(path));
}

QString ExtractFileExt(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= NameStart(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& extension)
{
    return path.chopped(ExtractFileExt(path).size()) + extension;
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    return !path.isEmpty() && IsSeparator(path.back()) ? path : path + u'/';
}

QString ExcludeTrailingPathDelimiter(const QString& path)
{
    return path.size() > 1 && IsSeparator(path.back()) ? path.chopped(1) : path;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : IncludeTrailingPathDelimiter(folder) + name;
}

QString ToPathComponent(const QString& text)
{
    QString name = Trim(text).left(LongestComponent);
    for (QChar& c : name) {
        if (c < u' ' || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    while (name.toUtf8().size() > LongestComponent || (!name.isEmpty() && name.back().isHighSurrogate()))
        name.chop(1);
    return name.count(u'.') == name.size() ? u'_' + name : name;
}

QString ResolvePath(const QString& path)
{
    QString native = ToNativePath(path);
    if (native.isEmpty() || QFileInfo::exists(native))
        return native;
    QString resolved;
    for (const QString& component : native.split(u'/'))
        resolved += (component.isEmpty() ? component : NameOnDisk(resolved, component)) + u'/';
    return resolved.chopped(1);
}

bool FileExists(const QString& path)
{
    return QFileInfo(ResolvePath(path)).isFile();
}

bool DirectoryExists(const QString& path)
{
    return QFileInfo(ResolvePath(path)).isDir();
}

bool ForceDirectories(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(ResolvePath(path));
}

std::optional<QString> ConfinePath(const QString& folder, const QString& name)
{
    const QString relative = QDir::cleanPath(ToNativePath(name));
    const bool hasDrive = relative.size() > 1 && relative[1] == u':';
    if (folder.isEmpty() || relative.isEmpty() || relative == u'.' || relative.startsWith(u'/') || hasDrive ||
        relative.contains(QChar::Null) || relative.section(u'/', 0, 0) == u"..")
        return std::nullopt;

    const QString base = ResolvePath(folder);
    QString path = ResolvePath(JoinPath(base, relative));
    const QFileInfo file(path);
    const QString realBase = RealPath(base);
    const bool danglingLink = file.isSymLink() && !file.exists();
    if (danglingLink || realBase.isEmpty() || !RealPath(path).startsWith(IncludeTrailingPathDelimiter(realBase)))
        return std::nullopt;
    return path;
}

QString GetShellFolder(ShellFolder folder)
{
    switch (folder) {
    case ShellFolder::Home:
        return QDir::homePath();
    case ShellFolder::Desktop:
        return StandardFolder(QStandardPaths::DesktopLocation);
    case ShellFolder::Documents:
        return StandardFolder(QStandardPaths::DocumentsLocation);
    case ShellFolder::Music:
        return StandardFolder(QStandardPaths::MusicLocation);
    case ShellFolder::Pictures:
        return StandardFolder(QStandardPaths::PicturesLocation);
    case ShellFolder::Videos:
        return StandardFolder(QStandardPaths::MoviesLocation);
    case ShellFolder::AppData:
        return StandardFolder(QStandardPaths::GenericDataLocation);
    case ShellFolder::Config:
        return StandardFolder(QStandardPaths::GenericConfigLocation);
    case ShellFolder::Cache:
        return StandardFolder(QStandardPaths::GenericCacheLocation);
    case ShellFolder::Temp:
        return QDir::tempPath();
    case ShellFolder::ProgramFiles:
        break;
    }
    const QString programFiles = qEnvironmentVariable("ProgramFiles");
    return programFiles.isEmpty() ? "/opt" : ExcludeTrailingPathDelimiter(programFiles);
}

QString ProgramFileName()
{
    static const QString name = QFileInfo("/proc/self/exe").canonicalFilePath();
    return name;
}
