#include "platform/core/Registry.h"

#include "platform/core/FileHandle.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/RegistryTree.h"

#include <memory>
#include <mutex>
#include <span>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

using TChanges = std::span<const TRegistryBatch::Change>;

// Tells one state of the file from the next without reading it.
struct TFileStamp
{
    QString Path;
    ino_t Inode = 0;
    off_t Size = -1;
    time_t Seconds = 0;
    long Nanoseconds = 0;

    bool Exists() const { return Size >= 0; }
    bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(path.toUtf8().constData(), &status) == 0)
        return {path, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    if (errno != ENOENT && errno != ENOTDIR)
        throw ERegistryException(Format("Cannot open file \"%s\". %s", path, SysErrorMessage(errno)));
    return {path};
}

TRegistryKey Load(const TFileStamp& file, bool& damaged)
try {
    return file.Exists() ? TRegistryKey::Parse(ReadFileBytes(file.Path), damaged) : TRegistryKey();
} catch (const EStreamError& error) {
    throw ERegistryException(error.Message());
}

// The parsed file, kept for as long as the file stays the same.
class TFileCache
{
public:
    std::shared_ptr<const TRegistryKey> Current()
    {
        const TFileStamp stamp = StampOf(Registry::FileName());
        const std::scoped_lock lock(mutex_);
        if (bool damaged = false; !root_ || stamp != stamp_) {
            root_ = std::make_shared<TRegistryKey>(Load(stamp, damaged));
            stamp_ = stamp;
        }
        return root_;
    }

    void Remember(TRegistryKey root, TFileStamp stamp)
    {
        const std::scoped_lock lock(mutex_);
        root_ = std::make_shared<TRegistryKey>(std::move(root));
        stamp_ = std::move(stamp);
    }

private:
    std::mutex mutex_;
    TFileStamp stamp_;
    std::shared_ptr<const TRegistryKey> root_;
};

TFileCache& FileCache()
{
    static TFileCache cache;
    return cache;
}

// What this thread's open transactions have written.
struct TPending
{
    int Depth = 0;
    std::vector<TRegistryBatch::Change> Changes;
    std::shared_ptr<TRegistryKey> View; // the file with the changes applied, made on demand
};

thread_local TPending pending;

void Apply(TRegistryKey& root, TChanges changes)
{
    for (const auto& change : changes)
        root.Apply(change);
}

std::shared_ptr<const TRegistryKey> VisibleRoot()
{
    if (pending.Changes.empty())
        return FileCache().Current();
    if (!pending.View) {
        pending.View = std::make_shared<TRegistryKey>(*FileCache().Current());
        Apply(*pending.View, pending.Changes);
    }
    return pending.View;
}

void CommitToFile(TChanges changes)
try {
    if (changes.empty())
        return;
    const QString path = Registry::FileName();
    ForceDirectories(ExtractFilePath(path));
    const TFileHandle lock(::open((path + ".lock").toUtf8().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    while (!lock.IsOpen() || ::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw ERegistryException(Format("Cannot write file \"%s\". %s", path, SysErrorMessage(errno)));
    }

    bool damaged = false;
    TRegistryKey root = Load(StampOf(path), damaged);
    Apply(root, changes);
    SafeSave(path, root.ToText(), {.Private = true, .BackupPath = damaged ? UnusedAsideName(path) : QString()});
    FileCache().Remember(std::move(root), StampOf(path));
} catch (const EStreamError& error) {
    throw ERegistryException(error.Message());
}

template <class Map>
QStringList NamesIn(const QString& path, Map TRegistryKey::*map)
{
    QStringList names;
    const auto root = VisibleRoot();
    if (const TRegistryKey* key = root->Find(path)) {
        for (const auto& entry : key->*map)
            names << entry.first;
    }
    return names;
}

} // namespace

void TRegistryBatch::CreateKey(const QString& key)
{
    changes_.push_back({Action::CreateKey, key});
}

void TRegistryBatch::DeleteKey(const QString& key)
{
    changes_.push_back({Action::DeleteKey, key});
}

void TRegistryBatch::Write(const QString& key, const QString& name, TRegistryValue value)
{
    changes_.push_back({Action::Write, key, name, std::move(value)});
}

void TRegistryBatch::DeleteValue(const QString& key, const QString& name)
{
    changes_.push_back({Action::DeleteValue, key, name});
}

QString Registry::FileName()
{
    return GetShellFolder(ShellFolder::Config) + "/Brightfold/Registry.txt";
}

bool Registry::KeyExists(const QString& key)
{
    return VisibleRoot()->Find(key) != nullptr;
}

QStringList Registry::SubKeyNames(const QString& key)
{
    return NamesIn(key, &TRegistryKey::SubKeys);
}

QStringList Registry::ValueNames(const QString& key)
{
    return NamesIn(key, &TRegistryKey::Values);
}

std::optional<TRegistryValue> Registry::Read(const QString& key, const QString& name)
{
    const auto root = VisibleRoot();
    const TRegistryKey* found = root->Find(key);
    if (!found || !found->Values.contains(name))
        return std::nullopt;
    return found->Values.at(name);
}

void Registry::Write(const QString& key, const QString& name, TRegistryValue value)
{
    TRegistryBatch batch;
    batch.Write(key, name, std::move(value));
    Commit(batch);
}

void Registry::Commit(const TRegistryBatch& batch)
{
    if (pending.Depth == 0)
        return CommitToFile(batch.Changes());
    if (pending.View)
        Apply(*pending.View, batch.Changes());
    pending.Changes.insert(pending.Changes.end(), batch.Changes().begin(), batch.Changes().end());
}

TRegistryTransaction::TRegistryTransaction() : firstChange_(pending.Changes.size())
{
    ++pending.Depth;
}

TRegistryTransaction::~TRegistryTransaction()
{
    if (!open_)
        return;
    --pending.Depth;
    pending.Changes.resize(firstChange_);
    pending.View.reset();
}

void TRegistryTransaction::Commit()
{
    if (std::exchange(open_, false) && --pending.Depth == 0)
        CommitToFile(std::exchange(pending, {}).Changes);
}
