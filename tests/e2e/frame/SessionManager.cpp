#include "e2e/frame/SessionManager.h"

#include "platform/core/Exceptions.h"
#include "support/common/WaitFor.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// libICE's own switch for a transport; without it the manager would also listen on TCP, on every address.
extern "C" int _IceTransNoListen(const char* protocol);

namespace {

constexpr int ErrorLength = 256;

Bool AcceptAnyLocalClient(char*)
{
    return True;
}

} // namespace

// The protocol's library is used on the manager's thread alone; the test's thread hands it tasks.
struct TSessionManager::TState
{
    std::mutex Lock;
    std::vector<std::function<void()>> Tasks;
    int Wake[2] = {-1, -1};
    bool Stopping = false;

    int ListenerCount = 0;
    IceListenObj* Listeners = nullptr;
    std::vector<IceConn> Connections;
    SmsConn Client = nullptr;

    std::atomic<bool> Registered = false;
    std::atomic<int> SavesDone = 0;
    std::atomic<bool> LastSaveSucceeded = false;

    void Post(std::function<void()> task)
    {
        {
            const std::lock_guard lock(Lock);
            Tasks.push_back(std::move(task));
        }
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(Wake[1], &byte, 1);
    }

    void RunTasks()
    {
        char bytes[64];
        while (::read(Wake[0], bytes, sizeof bytes) > 0) {
        }
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(Lock);
            tasks.swap(Tasks);
        }
        for (const auto& task : tasks)
            task();
    }

    void Forget(IceConn connection)
    {
        std::erase(Connections, connection);
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }

    void Serve()
    {
        while (!Stopping) {
            const std::vector<IceConn> polled = Connections;
            std::vector<pollfd> watched{{Wake[0], POLLIN, 0}};
            for (int i = 0; i < ListenerCount; ++i)
                watched.push_back({IceGetListenConnectionNumber(Listeners[i]), POLLIN, 0});
            for (IceConn connection : polled)
                watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents)
                RunTasks();
            for (int i = 0; i < ListenerCount; ++i) {
                IceAcceptStatus status{};
                if (watched[1 + i].revents)
                    if (IceConn connection = IceAcceptConnection(Listeners[i], &status))
                        Connections.push_back(connection);
            }
            for (std::size_t i = 0; i < polled.size(); ++i) {
                const bool open = std::ranges::find(Connections, polled[i]) != Connections.end();
                if (open && watched[1 + ListenerCount + i].revents &&
                    IceProcessMessages(polled[i], nullptr, nullptr) == IceProcessMessagesIOError)
                    Forget(polled[i]);
            }
        }
    }

    static Status RegisterClient(SmsConn client, SmPointer data, char* previousId)
    {
        auto& state = *static_cast<TState*>(data);
        char* id = SmsGenerateClientID(client);
        SmsRegisterClientReply(client, id);
        std::free(id);
        std::free(previousId);
        state.Client = client;
        state.Registered = true;
        // What the protocol asks of a manager for a client that it has not known before.
        SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
        return 1;
    }

    static void SaveYourselfDone(SmsConn, SmPointer data, Bool success)
    {
        auto& state = *static_cast<TState*>(data);
        state.LastSaveSucceeded = success != False;
        ++state.SavesDone;
    }

    static void CloseConnection(SmsConn client, SmPointer data, int count, char** reasons)
    {
        auto& state = *static_cast<TState*>(data);
        SmFreeReasons(count, reasons);
        IceConn connection = SmsGetIceConnection(client);
        SmsCleanUp(client);
        if (state.Client == client)
            state.Client = nullptr;
        state.Forget(connection);
    }

    static Status NewClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char**)
    {
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        *callbacks = {};
        callbacks->register_client = {RegisterClient, data};
        callbacks->interact_request = {[](SmsConn client, SmPointer, int) { SmsInteract(client); }, data};
        callbacks->interact_done = {[](SmsConn, SmPointer, Bool) {}, data};
        callbacks->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}, data};
        callbacks->save_yourself_phase2_request = {[](SmsConn client, SmPointer) { SmsSaveYourselfPhase2(client); },
                                                   data};
        callbacks->save_yourself_done = {SaveYourselfDone, data};
        callbacks->close_connection = {CloseConnection, data};
        callbacks->set_properties = {[](SmsConn, SmPointer, int count, SmProp** properties) {
                                         for (int i = 0; i < count; ++i)
                                             SmFreeProperty(properties[i]);
                                         std::free(properties);
                                     },
                                     data};
        callbacks->delete_properties = {[](SmsConn, SmPointer, int count, char** names) {
                                            for (int i = 0; i < count; ++i)
                                                std::free(names[i]);
                                            std::free(names);
                                        },
                                        data};
        callbacks->get_properties = {[](SmsConn client, SmPointer) { SmsReturnProperties(client, 0, nullptr); }, data};
        return 1;
    }
};

TSessionManager::TSessionManager() : state_(std::make_unique<TState>())
{
    char error[ErrorLength] = "";
    if (::pipe2(state_->Wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception("No pipe for the session manager");
    _IceTransNoListen("tcp");
    if (!SmsInitialize("Test", "1.0", TState::NewClient, state_.get(), AcceptAnyLocalClient, ErrorLength, error) ||
        !IceListenForConnections(&state_->ListenerCount, &state_->Listeners, ErrorLength, error))
        throw Exception(QString("The session manager cannot listen: ") + error);
    for (int i = 0; i < state_->ListenerCount; ++i)
        IceSetHostBasedAuthProc(state_->Listeners[i], AcceptAnyLocalClient);
    char* addresses = IceComposeNetworkIdList(state_->ListenerCount, state_->Listeners);
    qputenv("SESSION_MANAGER", addresses);
    std::free(addresses);
    thread_ = std::thread([this] { state_->Serve(); });
}

TSessionManager::~TSessionManager()
{
    state_->Post([this] {
        state_->Stopping = true;
        for (IceConn connection : std::vector(state_->Connections))
            state_->Forget(connection);
    });
    thread_.join();
    IceFreeListenObjs(state_->ListenerCount, state_->Listeners);
    ::close(state_->Wake[0]);
    ::close(state_->Wake[1]);
    qunsetenv("SESSION_MANAGER");
}

bool TSessionManager::WaitForClient()
{
    return WaitFor([this] { return state_->Registered && state_->SavesDone > 0; });
}

bool TSessionManager::SaveYourself(bool shutdown)
{
    const int before = state_->SavesDone;
    state_->Post([this, shutdown] {
        if (state_->Client)
            SmsSaveYourself(state_->Client, SmSaveBoth, shutdown ? True : False, SmInteractStyleAny, False);
    });
    return WaitFor([&] { return state_->SavesDone > before; }) && state_->LastSaveSucceeded;
}

void TSessionManager::Die()
{
    state_->Post([this] {
        if (state_->Client)
            SmsDie(state_->Client);
    });
}
