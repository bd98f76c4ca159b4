// Whether the desktop's sound server answers, asked with patience that ends: a server that takes a connection and
// then says nothing holds up, for ever, every sound library that connects to it.
#pragma once

#include <chrono>

// Far longer than a server on the same machine takes to answer, even a busy one.
constexpr std::chrono::milliseconds ServerPatience(3000);

enum class ServerAnswer
{
    Ready,
    // Nobody listens where the server should be, or the connection failed: there is no server to wait for.
    Refused,
    // It took the connection and did not answer in time.
    Silent,
};

// A server that was silent is not waited for again while the connection that found it so is still unanswered: it
// stays until the server answers or drops it, or until the sound library's own wait for an answer, half a minute,
// has passed. Any thread may ask; one waits while another asks.
ServerAnswer AskSoundServer(std::chrono::milliseconds patience = ServerPatience);
