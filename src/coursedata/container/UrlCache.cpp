#include "coursedata/container/UrlCache.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>

#include <utility>

namespace {

QString HashedName(const QString& text)
{
    return QCryptographicHash::hash(WideLowerCase(text).toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString CacheFolder()
{
    return JoinPath(GetShellFolder(ShellFolder::Cache), "Brightfold/Baggage");
}

QString SourceFolder(const QString& source)
{
    return JoinPath(CacheFolder(), HashedName(source));
}

QString CopyPath(const QString& source, const QString& item)
{
    return JoinPath(SourceFolder(source), HashedName(item));
}

} // namespace

std::optional<QString> TUrlCache::Lookup(const QString& source, const QString& item,
                                         std::optional<std::int64_t> expectedSize) const
{
    const QFileInfo copy(CopyPath(source, item));
    const bool isUsable = copy.isFile() && copy.size() == expectedSize.value_or(copy.size()) &&
                          copy.lastModified().addYears(1) > QDateTime::currentDateTime();
    return isUsable ? std::optional(copy.filePath()) : std::nullopt;
}

void TUrlCache::Store(const QString& source, const QString& item, std::string_view bytes)
{
    try {
        QDir().mkpath(SourceFolder(source));
        QFile::setPermissions(CacheFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SafeSave(CopyPath(source, item), bytes, {.Private = true});
    } catch (const EStreamError& error) {
        const std::scoped_lock lock(mutex_);
        if (!failure_)
            failure_ = error.Message();
    }
}

void TUrlCache::Delete(const QString& source, const QString& item)
{
    QFile::remove(CopyPath(source, item));
}

void TUrlCache::DeleteAll(const QString& source)
{
    QDir(SourceFolder(source)).removeRecursively();
}

QString TUrlCache::TakeFailure()
{
    const std::scoped_lock lock(mutex_);
    return failure_ ? std::exchange(*failure_, {}) : QString();
}
