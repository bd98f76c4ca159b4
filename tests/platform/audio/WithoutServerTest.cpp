#include "platform/audio/Mixer.h"
#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"
#include "support/common/Folders.h"
#include "support/sound/SoundServer.h"

#include <cubeb/cubeb.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>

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
    }
    ~TSilentServer() { Close(); }

    // Those connected and waiting for an answer are cut off.
    void Close()
    {
        if (socket_ >= 0)
            close(socket_);
        socket_ = -1;
    }

private:
    int socket_;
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
    auto silentResults =
        std::async(std::launch::async, [] { return std::pair(TWaveOut::Query(Mono), TAudioMixer().Open()); });
    EXPECT_TRUE(silentResults.wait_for(20s) == std::future_status::ready) << "A server that never answers held it up";
    silent.Close();
    EXPECT_EQ(silentResults.get(), std::pair(WaveResult::NoDevice, false));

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
