// What other programs of the same user can ask of a running Player, over a local socket.
// docs/formats/exchange.md describes the requests.
#pragma once

#include "platform/core/SharedBlock.h"

#include <QLocalServer>

#include <functional>

class TSagiPlan;

enum class ExchangeCommand : std::uint16_t
{
    Ping = 1,
    ImportWords = 6
};

class TExchangeServer
{
public:
    // The high half of every request.
    static constexpr std::uint16_t IdentityTag = 0xBF50;

    explicit TExchangeServer(std::function<void()> importWords);
    QString SocketPath() const { return server_.fullServerName(); }

private:
    void Serve(QLocalSocket& client);

    std::function<void()> importWords_;
    TSharedBlock propertyBlock_{"CPDT_GETPROP", 65535};
    QLocalServer server_;
};

// The word list that another program has left for the course's pair of languages.
QString ExchangeFileName();
// Adds its words to the learner's own and deletes it.
void ImportExchangeFile(TSagiPlan& plan);
