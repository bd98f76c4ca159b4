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

}

// Each holder keeps a shared lock on the block; the one that can take it alone is the last, and removes the name.
TSharedBlock::TSharedBlock(const QString& name, int size)
    : name_(Format("/%s-%d", name, ::getuid()).toStdString()),
      block_(::shm_open(name_.c_str(), O_RDWR | O_CREAT, UserOnly))
{
    if (!block_.IsOpen() || ::fchmod(block_.Get(), UserOnly) != 0 || ::ftruncate(block_.Get(), size) != 0 ||
        ::flock(block_.Get(), LOCK_SH) != 0) {
        const QString reason = SysErrorMessage(errno);
        throw Exception(Format("Cannot create shared memory \"%s\". %s", name, reason));
    }
}

TSharedBlock::~TSharedBlock()
{
    if (::flock(block_.Get(), LOCK_EX | LOCK_NB) == 0)
        ::shm_unlink(name_.c_str());
}
