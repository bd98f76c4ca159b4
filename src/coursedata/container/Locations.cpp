#include "coursedata/container/Locations.h"

#include "coursedata/container/BagErrors.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString FolderOf(const QString& path)
{
    const QString folder = ExtractFilePath(path);
    return folder.isEmpty() ? "." : ResolvePath(folder);
}

} // namespace

bool IsHttpUrl(const QString& location)
{
    return location.startsWith("http://", Qt::CaseInsensitive) || location.startsWith("https://", Qt::CaseInsensitive);
}

bool IsHttpBagUrl(const QString& location)
{
    return location.startsWith("httpbag://", Qt::CaseInsensitive);
}

bool IsRemoteLocation(const QString& location)
{
    return IsHttpUrl(location) || IsHttpBagUrl(location);
}

QString ExtractUrlFileName(const QString& location)
{
    return location.mid(
        std::max({location.lastIndexOf(u'/'), location.lastIndexOf(u'\\'), location.lastIndexOf(u':')}) + 1);
}

bool HasBagExtension(const QString& location)
{
    return SameText(ExtractFileExt(location), ".bag");
}

bool IsExecutableLocation(const QString& location)
{
    const QString extension = ExtractFileExt(location);
    if (SameText(extension, ".exe") || SameText(extension, ".dll"))
        return true;
    return !IsRemoteLocation(location) && QFileInfo(ResolvePath(location)) == QFileInfo(ProgramFileName());
}

QString SiblingLocation(const QString& executable)
{
    return ChangeFileExt(executable, ".bag");
}

QStringList FindNumberedVolumes(const QString& location)
{
    if (IsRemoteLocation(location))
        return {};
    const QString folder = FolderOf(location);
    const QString prefix = ChangeFileExt(ExtractFileName(location), ".");
    const qsizetype nameLength = prefix.size() + QStringView(u"?.bag").size();

    QStringList volumes;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (name.size() == nameLength && SameText(name.left(prefix.size()), prefix) && HasBagExtension(name))
            volumes << JoinPath(folder, name);
    std::sort(volumes.begin(), volumes.end(), TLessText());
    return volumes;
}

QString ResolveVolume(const QString& container, const QString& volumeName)
{
    const QString name = ExtractUrlFileName(volumeName);
    if (IsRemoteLocation(container)) {
        const QString folder = container.chopped(ExtractUrlFileName(container).size());
        // The POST protocol carries a path as data, where nothing needs escaping.
        return folder + (IsHttpBagUrl(container) ? name : QString(name.toUtf8().toPercentEncoding()));
    }
    if (const auto path = ConfinePath(FolderOf(container), name))
        return *path;
    throw EBaggage(Format("Volume \"%s\" lies outside the folder of \"%s\"!", volumeName, container));
}
