#include "platform/audio/DeviceStream.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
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
#include <limits>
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

QString ServerPath()
{
    return qEnvironmentVariable("PULSE_SERVER").mid(int(std::strlen("unix:")));
}

// Passes connections on to a server, the first `passing` of them, and closes later ones at once. Frozen, it passes
// nothing more either way and leaves new connections unanswered: a server that has stopped.
class TProxy
{
public:
    TProxy(const QString& path, const QString& serverPath, int passing = std::numeric_limits<int>::max())
        : socket_(Listen(path)), passing_(passing)
    {
        pump_ = std::jthread([this, serverPath](const std::stop_token& stop) { Pump(stop, serverPath); });
    }
    ~TProxy() { Close(); }

    void Freeze() { frozen_ = true; }

    // Every connection is cut off.
    void Close()
    {
        pump_ = {};
        for (const auto& [client, server, ended] : pairs_)
            for (const int open : {client, server})
                if (open >= 0)
                    close(open);
        for (const int held : held_)
            close(held);
        if (socket_ >= 0)
            close(socket_);
        pairs_.clear();
        held_.clear();
        socket_ = -1;
    }

private:
    struct TPair
    {
        int Client;
        int Server;
        bool Ended;
    };

    void Pump(const std::stop_token& stop, const QString& serverPath)
    {
        while (!stop.stop_requested()) {
            // An ended pair keeps its descriptors, so that their numbers are not taken for a later connection.
            std::vector<pollfd> ends{{socket_, POLLIN, 0}};
            for (const auto& [client, server, ended] : pairs_) {
                const bool passing = !ended && !frozen_;
                ends.push_back({passing ? client : -1, POLLIN, 0});
                ends.push_back({passing ? server : -1, POLLIN, 0});
            }
            if (poll(ends.data(), ends.size(), 10) <= 0)
                continue;
            if (ends[0].revents & POLLIN)
                Take(serverPath);
            for (size_t i = 1; i < ends.size(); ++i)
                if (ends[i].revents & (POLLIN | POLLHUP))
                    Forward(pairs_[(i - 1) / 2], i % 2 == 1);
        }
    }

    void Take(const QString& serverPath)
    {
        const int connection = accept(socket_, nullptr, nullptr);
        if (frozen_) {
            held_.push_back(connection);
            return;
        }
        if (passed_ == passing_) {
            close(connection);
            return;
        }
        ++passed_;
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(serverPath);
        const bool connected = connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        pairs_.push_back({connection, server, !connected});
    }

    static void Forward(TPair& pair, bool fromClient)
    {
        char bytes[65536];
        const int from = fromClient ? pair.Client : pair.Server;
        const int to = fromClient ? pair.Server : pair.Client;
        const ssize_t read = recv(from, bytes, sizeof bytes, 0);
        if (read <= 0 || send(to, bytes, size_t(read), MSG_NOSIGNAL) != read) {
            shutdown(pair.Client, SHUT_RDWR);
            shutdown(pair.Server, SHUT_RDWR);
            pair.Ended = true;
        }
    }

    int socket_;
    const int passing_;
    int passed_ = 0;
    std::atomic<bool> frozen_ = false;
    std::vector<TPair> pairs_;
    std::vector<int> held_;
    std::jthread pump_;
};

} // namespace

// When cubeb's connection fails after ours found the server answering, cubeb falls back through every backend it has.
TEST(SoundWithoutServer, AServerGoneAfterItAnsweredLeadsNowhereNearJack)
{
    const TSoundServer server;
    const TTempFolder folder;
    const TProxy proxy(folder.Path("proxy"), ServerPath(), 1);
    qputenv("PULSE_SERVER", "unix:" + folder.Path("proxy").toUtf8());

    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::NoDevice);
    EXPECT_EQ(RefusedJackClients(), 1);
}

// The sound library waits half a minute for each answer, and more than one goes into every stop and close. The
// program saves the learner's work only once the microphone has been closed.
TEST(SoundWithoutServer, AServerThatStopsAnsweringHoldsUpNoStopOrClose)
{
    const TSoundServer server;
    const TTempFolder folder;
    TProxy proxy(folder.Path("proxy"), ServerPath());
    qputenv("PULSE_SERVER", "unix:" + folder.Path("proxy").toUtf8());
    TWaveIn in;
    ASSERT_EQ(in.Open(Mono), WaveResult::Ok);
    ASSERT_EQ(in.Start(), WaveResult::Ok);
    TWaveOut out;
    ASSERT_EQ(out.Open(Mono), WaveResult::Ok);
    const std::vector<uint8_t> second(Mono.AvgBytesPerSec());
    out.Write(second);
    ASSERT_TRUE(WaitFor([&] { return out.Position() > 0; }));

    proxy.Freeze();
    auto stopping = std::async(std::launch::async, [&] {
        out.Pause();
        in.Close();
        out.Close();
        return in.Open(Mono);
    });
    // One answer that does not come takes the sound library thirty seconds, and there are at least four.
    const bool stoppedInTime = stopping.wait_for(20s) == std::future_status::ready;
    proxy.Close();
    EXPECT_TRUE(stoppedInTime);
    EXPECT_EQ(stopping.get(), WaveResult::NoDevice);
}