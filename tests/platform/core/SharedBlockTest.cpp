#include "platform/core/SharedBlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

// Whether another process of the user could open the block, and how large it finds it.
std::optional<off_t> OpenedSize(const std::string& name)
{
    const int block = ::shm_open(("/" + name + "-" + std::to_string(::getuid())).c_str(), O_RDONLY, 0);
    if (block < 0)
        return std::nullopt;
    struct stat status
    {
    };
    ::fstat(block, &status);
    ::close(block);
    return status.st_size;
}

} // namespace

// Two Players of one user share the block: the one that ends first leaves it to the other.
TEST(SharedBlock, LivesUntilItsLastHolderEnds)
{
    const std::string name = "SharedBlockTest-" + std::to_string(::getpid());
    std::optional<TSharedBlock> first(std::in_place, QString::fromStdString(name), 4096);
    EXPECT_EQ(OpenedSize(name), 4096);
    std::optional<TSharedBlock> second(std::in_place, QString::fromStdString(name), 4096);
    first.reset();
    EXPECT_EQ(OpenedSize(name), 4096);
    second.reset();
    EXPECT_EQ(OpenedSize(name), std::nullopt);

    // A holder alone removes it as before, and a later one makes it afresh.
    first.emplace(QString::fromStdString(name), 100);
    EXPECT_EQ(OpenedSize(name), 100);
    first.reset();
    EXPECT_EQ(OpenedSize(name), std::nullopt);
}
