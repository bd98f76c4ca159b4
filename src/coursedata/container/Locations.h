// The texts that say where a container is: a path, or an "http://", "https://" or "httpbag://" address.
#pragma once

#include <QStringList>

bool IsHttpUrl(const QString& location);
bool IsHttpBagUrl(const QString& location);
bool IsRemoteLocation(const QString& location);
// The part behind the last "/", "\" or ":".
QString ExtractUrlFileName(const QString& location);

bool HasBagExtension(const QString& location);
// An ".exe" or ".dll", or the running program whatever its name.
bool IsExecutableLocation(const QString& location);
// The ".bag" of the same name beside an executable.
QString SiblingLocation(const QString& executable);

// The files "NAME.?.bag" beside "NAME.bag", in name order. A server cannot be asked for them.
QStringList FindNumberedVolumes(const QString& location);
// The location of a volume that a container names. Throws EBaggage when that would leave the container's folder.
QString ResolveVolume(const QString& container, const QString& volumeName);
