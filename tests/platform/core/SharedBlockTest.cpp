#include "platform/core/SharedBlock.h"

#include "platform/core/Exceptions.h"
#include "support/common/WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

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

// Whether a process waits for a lock on the file, as the system's table of locks shows with an arrow.
bool SomeoneAwaitsLock(ino_t file)
{
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(file) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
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

// A Player that starts while the last one ends waits for that one's exclusive lock, which it keeps until the name is
// gone; the new Player then holds a block under the name, not the removed one.
TEST(SharedBlock, StartingWhileTheLastHolderEndsKeepsANamedBlock)
{
    const std::string name = "SharedBlockTest-" + std::to_string(::getpid());
    const std::string systemName = "/" + name + "-" + std::to_string(::getuid());
    const int ending = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(ending, 0);
    ASSERT_EQ(::flock(ending, LOCK_EX), 0);
    struct stat status
    {
    };
    ::fstat(ending, &status);

    std::optional<TSharedBlock> starting;
    std::thread start([&] { starting.emplace(QString::fromStdString(name), 4096); });
    EXPECT_TRUE(WaitFor([&] { return SomeoneAwaitsLock(status.st_ino); }));
    ::shm_unlink(systemName.c_str());
    ::close(ending);
    start.join();

    EXPECT_EQ(OpenedSize(name), 4096);
    starting.reset();
    EXPECT_EQ(OpenedSize(name), std::nullopt);
}

// A block that cannot take its size is reported and leaves no name behind for the next Player to find.
TEST(SharedBlock, ABlockThatCannotBeMadeLeavesNoName)
{
    const std::string name = "SharedBlockTest-" + std::to_string(::getpid());
    EXPECT_THAT(
        [&] { TSharedBlock(QString::fromStdString(name), -1); },
        testing::ThrowsMessage<Exception>(testing::HasSubstr("Cannot create shared memory \"" + name + "\". Invalid")));
    EXPECT_EQ(OpenedSize(name), std::nullopt);
}
