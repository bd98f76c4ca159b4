#include "platform/net/Http.h"

#include "platform/net/HttpMemory.h"
#include "platform/net/Transfer.h"

#include <mutex>

struct THttpClient::State
{
    // Open connections serve one thread at a time, so each request borrows a set of them.
    TCurlConnections Borrow()
    {
        const std::scoped_lock lock(Mutex);
        if (Idle.empty())
            return TCurlConnections(Curl().MultiInit());
        TCurlConnections connections = std::move(Idle.back());
        Idle.pop_back();
        return connections;
    }

    THttpResponse Run(TTransfer& transfer)
    {
        TCurlConnections connections = Borrow();
        THttpResponse response = transfer.Run(connections.get());
        const std::scoped_lock lock(Mutex);
        Idle.push_back(std::move(connections));
        return response;
    }

    std::string Agent;
    THttpTimeouts Timeouts;
    std::mutex Mutex;
    std::vector<TCurlConnections> Idle;
};

THttpClient::THttpClient(std::string agent, THttpTimeouts timeouts) : state_(std::make_unique<State>())
{
    state_->Agent = std::move(agent);
    state_->Timeouts = timeouts;
}

THttpClient::~THttpClient() = default;

THttpResponse THttpClient::Send(const THttpRequest& request)
{
    THttpMemory& memory = THttpMemory::Instance();
    for (QString url = request.Url;;) {
        TTransfer transfer(request, url, state_->Agent, state_->Timeouts);
        THttpResponse response = state_->Run(transfer);

        // Credentials go only to the server that asked, which a redirect may have made another one.
        const bool forProxy = response.Status == HttpStatus::ProxyAuthenticationRequired;
        if (!transfer.WantsCredentials())
            return response;
        const QString server = ServerOfUrl(transfer.FinalUrl());
        const bool wasRedirected = !forProxy && server != ServerOfUrl(url);
        if (wasRedirected)
            url = transfer.FinalUrl();
        if (wasRedirected && memory.FindLogin(server))
            continue;

        const std::optional<TCredentials> credentials = memory.Prompt(server, forProxy);
        if (!credentials)
            throw EHttpCancelled();
        memory.KeepLogin(forProxy ? QString() : server, {*credentials, transfer.OfferedMethods()});
    }
}
