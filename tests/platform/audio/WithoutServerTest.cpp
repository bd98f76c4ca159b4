#include "platform/audio/Mixer.h"
#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"
#include "support/common/Folders.h"
#include "support/sound/SoundServer.h"

#include <cubeb/cubeb.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr TWaveFormat Mono{1, 22050, 16};
constexpr int JackFailure = 0x01;

std::atomic<int> jackClients = 0;

// A server that takes connections and never says a word, until it is closed.
class TSilentServer
{
public:
    explicit TSilentServer(const QString& path) : socket_(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toUtf8();
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(socket_, 8) != 0)
            throw std::runtime_error("Cannot listen at " + path.toStdString());
        taker_ = std::jthread([this](const std::stop_token& stop) { Take(stop); });
    }
    ~TSilentServer() { Close(); }

    int Connections()
    {
        const std::lock_guard lock(mutex_);
        return int(connections_.size());
    }

    // Those connected and waiting for an answer are cut off.
    void Close()
    {
        taker_ = {};
        for (const int connection : connections_)
            close(connection);
        connections_.clear();
        if (socket_ >= 0)
            close(socket_);
        socket_ = -1;
    }

private:
    void Take(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            pollfd listening{socket_, POLLIN, 0};
            if (poll(&listening, 1, 10) <= 0)
                continue;
            if (const int connection = accept(socket_, nullptr, nullptr); connection >= 0) {
                const std::lock_guard lock(mutex_);
                connections_.push_back(connection);
            }
        }
    }

    int socket_;
    std::mutex mutex_;
    std::vector<int> connections_;
    std::jthread taker_;
};

} // namespace

// The test program exports it, so that the sound library's calls of JACK's client come here, and fail as they do where
// no JACK server runs.
extern "C" __attribute__((visibility("default"))) void* jack_client_open(const char*, int, int* status, ...)
{
    ++jackClients;
    if (status)
        *status = JackFailure;
    return nullptr;
}

// JACK's client takes a lock that every program of the user shares, and that a program killed while holding it leaves
// taken. Nothing may wait on it, nor on a server that never answers.
TEST(SoundWithoutServer, NeitherWaitsNorGoesToJack)
{
    // The test's home names a server that nobody listens for.
    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::NoDevice);
    EXPECT_EQ(TWaveIn::Query(Mono), WaveResult::NoDevice);

    const TTempFolder folder;
    TSilentServer silent(folder.Path("silent"));
    qputenv("PULSE_SERVER", "unix:" + folder.Path("silent").toUtf8());
    auto silentResults = std::async(std::launch::async, [] {
        return std::tuple(TWaveOut::Query(Mono), TWaveIn::Query(Mono), TAudioMixer().Open(), TWaveOut::Query(Mono));
    });
    EXPECT_TRUE(silentResults.wait_for(20s) == std::future_status::ready) << "A server that never answers held it up";
    // Found silent, it is not waited for again while it has not answered: a start would wait once for each sound.
    EXPECT_EQ(silent.Connections(), 1);
    silent.Close();
    EXPECT_EQ(silentResults.get(), std::tuple(WaveResult::NoDevice, WaveResult::NoDevice, false, WaveResult::NoDevice));

    const TSoundServer server;
    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::Ok);
    EXPECT_EQ(TWaveIn::Query(Mono), WaveResult::Ok);
    EXPECT_EQ(jackClients, 0);

    // And the spy does see the sound library go to JACK.
    cubeb* context = nullptr;
    ASSERT_EQ(cubeb_init(&context, "Test", "jack"), CUBEB_OK);
    cubeb_destroy(context);
    EXPECT_GT(jackClients, 0);
}
