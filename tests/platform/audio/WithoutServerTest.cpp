#include "platform/audio/DeviceStream.h"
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

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toUtf8();
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    return address;
}

int Listen(const QString& path)
{
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listening, 8) != 0)
        throw std::runtime_error("Cannot listen at " + path.toStdString());
    return listening;
}

// A server that takes connections and never says a word, until it is closed.
class TSilentServer
{
public:
    explicit TSilentServer(const QString& path) : socket_(Listen(path))
    {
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
    EXPECT_EQ(RefusedJackClients(), 0);

    // The sound library's own JACK backend finds no client to be had, and goes on to the server, which answers.
    cubeb* context = nullptr;
    ASSERT_EQ(cubeb_init(&context, "Test", "jack"), CUBEB_OK);
    EXPECT_STREQ(cubeb_get_backend_id(context), "pulse");
    cubeb_destroy(context);
    EXPECT_EQ(RefusedJackClients(), 1);
}

namespace {

// Passes the first connection on to a server and closes every later one at once: the server as it looks to a
// program when it goes away right after answering.
class TFirstOnlyProxy
{
public:
    TFirstOnlyProxy(const QString& path, const QString& serverPath) : socket_(Listen(path))
    {
        pump_ = std::jthread([this, serverPath](const std::stop_token& stop) { Pump(stop, serverPath); });
    }
    ~TFirstOnlyProxy()
    {
        pump_ = {};
        for (const int open : {socket_, client_, server_})
            if (open >= 0)
                close(open);
    }

private:
    void Pump(const std::stop_token& stop, const QString& serverPath)
    {
        while (!stop.stop_requested()) {
            // Once the first connection has ended its descriptors stay open, so that no later one is taken for it.
            const bool passing = client_ >= 0 && !ended_;
            pollfd ends[] = {
                {socket_, POLLIN, 0}, {passing ? client_ : -1, POLLIN, 0}, {passing ? server_ : -1, POLLIN, 0}};
            if (poll(ends, std::size(ends), 10) <= 0)
                continue;
            if (ends[0].revents & POLLIN)
                Take(serverPath);
            if (ends[1].revents & (POLLIN | POLLHUP))
                Forward(client_, server_);
            if (ends[2].revents & (POLLIN | POLLHUP))
                Forward(server_, client_);
        }
    }

    void Take(const QString& serverPath)
    {
        const int connection = accept(socket_, nullptr, nullptr);
        if (client_ >= 0) {
            close(connection);
            return;
        }
        client_ = connection;
        server_ = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(serverPath);
        ended_ = connect(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0;
    }

    void Forward(int from, int to)
    {
        char bytes[65536];
        const ssize_t read = recv(from, bytes, sizeof bytes, 0);
        if (read <= 0 || send(to, bytes, size_t(read), MSG_NOSIGNAL) != read) {
            shutdown(client_, SHUT_RDWR);
            shutdown(server_, SHUT_RDWR);
            ended_ = true;
        }
    }

    int socket_;
    int client_ = -1;
    int server_ = -1;
    bool ended_ = false;
    std::jthread pump_;
};

} // namespace

// When cubeb's connection fails after ours found the server answering, cubeb falls back through every backend it has.
TEST(SoundWithoutServer, AServerGoneAfterItAnsweredLeadsNowhereNearJack)
{
    const TSoundServer server;
    const TTempFolder folder;
    const QString serverPath = qEnvironmentVariable("PULSE_SERVER").mid(int(std::strlen("unix:")));
    const TFirstOnlyProxy proxy(folder.Path("proxy"), serverPath);
    qputenv("PULSE_SERVER", "unix:" + folder.Path("proxy").toUtf8());

    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::NoDevice);
    EXPECT_EQ(RefusedJackClients(), 1);
}
