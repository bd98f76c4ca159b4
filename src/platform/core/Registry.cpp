#include "platform/core/Registry.h"

#include "platform/core/FileHandle.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/RegistryTree.h"

#include <memory>
#include <mutex>
#include <span>
#include <utility>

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

TRegistryKey Load(const TFileStamp& file, QStringList& unread)
try {
    return file.Exists() ? TRegistryKey::Parse(ReadFileBytes(file.Path), unread) : TRegistryKey();
} catch (const EStreamError& error) {
    throw ERegistryException(error.Message());
}

// The parsed file, kept for as long as the file stays the same.
class TFileCache
{
public:
    std::shared_ptr<const TRegistryKey> Current(QStringList* unread = nullptr)
    {
        const TFileStamp stamp = StampOf(Registry::FileName());
        const std::scoped_lock lock(mutex_);
        if (!root_ || stamp != stamp_) {
            unread_.clear();
            root_ = std::make_shared<TRegistryKey>(Load(stamp, unread_));
            stamp_ = stamp;
        }
        if (unread)
            *unread = unread_;
        return root_;
    }

    void Remember(TRegistryKey root, TFileStamp stamp)
    {
        const std::scoped_lock lock(mutex_);
        root_ = std::make_shared<TRegistryKey>(std::move(root));
        stamp_ = std::move(stamp);
        unread_.clear();
    }

private:
    std::mutex mutex_;
    TFileStamp stamp_;
    std::shared_ptr<const TRegistryKey> root_;
    QStringList unread_;
};

TFileCache& FileCache()
{
    static TFileCache cache;
    return cache;
}

// Lines that a commit left out, and where it kept the file as it was, until they are reported.
class TUnreadNotice
{
public:
    void Add(const QStringList& lines, const QString& keptAs)
    {
        const std::scoped_lock lock(mutex_);
        lines_ << lines;
        keptAs_ << keptAs;
    }

    std::pair<QStringList, QStringList> Take()
    {
        const std::scoped_lock lock(mutex_);
        return {std::exchange(lines_, {}), std::exchange(keptAs_, {})};
    }

private:
    std::mutex mutex_;
    QStringList lines_;
    QStringList keptAs_;
};

TUnreadNotice& UnreadNotice()
{
    static TUnreadNotice notice;
    return notice;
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

// Without changes it writes only a file with lines that cannot be read anew.
void CommitToFile(TChanges changes)
try {
    const QString path = Registry::FileName();
    ForceDirectories(ExtractFilePath(path));
    const TFileHandle lock(::open((path + ".lock").toUtf8().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    while (!lock.IsOpen() || ::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw ERegistryException(Format("Cannot write file \"%s\". %s", path, SysErrorMessage(errno)));
    }

    QStringList unread;
    TRegistryKey root = Load(StampOf(path), unread);
    if (changes.empty() && unread.isEmpty())
        return;
    Apply(root, changes);
    const QString aside = unread.isEmpty() ? QString() : UnusedAsideName(path);
    SafeSave(path, root.ToText(), {.Private = true, .BackupPath = aside});
    FileCache().Remember(std::move(root), StampOf(path));
    if (!unread.isEmpty())
        UnreadNotice().Add(unread, aside);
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

void Registry::ReportUnreadLines()
{
    constexpr qsizetype Listed = 10;
    QStringList unreadNow;
    FileCache().Current(&unreadNow);
    QString failure;
    try {
        if (!unreadNow.isEmpty())
            CommitToFile({});
    } catch (const ERegistryException& error) {
        failure = error.Message();
    }
    auto [unread, keptAs] = UnreadNotice().Take();
    if (!failure.isEmpty())
        unread << unreadNow;
    if (unread.isEmpty())
        return;
    const qsizetype count = unread.size();
    if (count > Listed)
        unread = unread.first(Listed) << Format("and %d more", count - Listed);
    QStringList kept;
    if (!keptAs.isEmpty())
        kept << Format("The file as it was is kept as %s.", keptAs.join(", "));
    kept << failure;
    ShowError(Format("Lines of %s cannot be read, and are left out. %s\n%s", FileName(), kept.join(u' ').trimmed(),
                     unread.join(u'\n')));
}

void Registry::Commit(const TRegistryBatch& batch)
{
    if (pending.Depth == 0) {
        if (!batch.Changes().empty())
            CommitToFile(batch.Changes());
        return;
    }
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
        if (const auto changes = std::exchange(pending, {}).Changes; !changes.empty())
            CommitToFile(changes);
}
