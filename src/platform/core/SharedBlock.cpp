#include "platform/core/SharedBlock.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t UserOnly = 0600;

[[noreturn]] void ThrowCannotCreate(const QString& name, int error)
{
    throw Exception(Format("Cannot create shared memory \"%s\". %s", name, SysErrorMessage(error)));
}

// The last holder removes the name while it holds the lock alone, so a shared lock that had to wait for it may have
// been granted on a block without a name: then it opens the name again, which makes a new block. The mode is set
// before the lock is awaited, so that a block of another user is refused rather than waited for.
int OpenLocked(const std::string& systemName, const QString& name)
{
    for (;;) {
        TFileHandle block(::shm_open(systemName.c_str(), O_RDWR | O_CREAT, UserOnly));
        struct stat status
        {
        };
        if (!block.IsOpen() || ::fchmod(block.Get(), UserOnly) != 0 || ::flock(block.Get(), LOCK_SH) != 0 ||
            ::fstat(block.Get(), &status) != 0)
            ThrowCannotCreate(name, errno);
        if (status.st_nlink > 0)
            return block.Release();
    }
}

} // namespace

// Each holder keeps a shared lock on the block; the one that can take it alone is the last, and removes the name.
TSharedBlock::TSharedBlock(const QString& name, int size)
    : name_(Format("/%s-%d", name, ::getuid()).toStdString()), block_(OpenLocked(name_, name))
{
    if (::ftruncate(block_.Get(), size) != 0) {
        const int error = errno;
        RemoveIfLast();
        ThrowCannotCreate(name, error);
    }
}

TSharedBlock::~TSharedBlock()
{
    RemoveIfLast();
}

void TSharedBlock::RemoveIfLast() const
{
    if (::flock(block_.Get(), LOCK_EX | LOCK_NB) == 0)
        ::shm_unlink(name_.c_str());
}
