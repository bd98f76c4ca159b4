#include "platform/core/SharedBlock.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileHandle.h"
#include "platform/core/Format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TSharedBlock::TSharedBlock(const QString& name, int size) : name_(Format("/%s-%d", name, ::getuid()).toStdString())
{
    constexpr mode_t userOnly = 0600;
    const TFileHandle block(::shm_open(name_.c_str(), O_RDWR | O_CREAT, userOnly));
    if (!block.IsOpen() || ::fchmod(block.Get(), userOnly) != 0 || ::ftruncate(block.Get(), size) != 0) {
        const QString reason = SysErrorMessage(errno);
        throw Exception(Format("Cannot create shared memory \"%s\". %s", name, reason));
    }
}

TSharedBlock::~TSharedBlock()
{
    ::shm_unlink(name_.c_str());
}
