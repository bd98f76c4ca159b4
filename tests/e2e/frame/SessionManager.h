// A session manager of our own, as a desktop has one: it speaks the X session management protocol on a local socket,
// has the programs that connect save their data, at a logout or at a save of the session that goes on, and ends them.
#pragma once

#include <memory>
#include <thread>

class TSessionManager
{
public:
    // Sets SESSION_MANAGER, so that a program started after it connects.
    TSessionManager();
    ~TSessionManager();
    TSessionManager(const TSessionManager&) = delete;
    TSessionManager& operator=(const TSessionManager&) = delete;

    // Until a program has registered and answered the first request to save, which the protocol sends every new one.
    [[nodiscard]] bool WaitForClient();
    // With shutdown, before a logout. True when the program says that it has saved.
    [[nodiscard]] bool SaveYourself(bool shutdown);
    // What a session manager tells its programs at the end of a logout.
    void Die();

private:
    struct TState;

    std::unique_ptr<TState> state_;
    std::thread thread_;
};
