// What the process remembers of the servers it talks to: credentials and cookies. None of it reaches the disk.
#pragma once

#include "platform/net/Http.h"

#include <map>
#include <mutex>

class THttpMemory
{
public:
    struct TLogin
    {
        TCredentials Credentials;
        long Methods = 0; // libcurl's bits for what the server offered
    };

    static THttpMemory& Instance();

    // The proxy has the empty name.
    std::optional<TLogin> FindLogin(const QString& server) const;
    void KeepLogin(const QString& server, TLogin login);

    // Lines of a cookie file.
    std::vector<std::string> Cookies() const;
    // Applies what one request changed, so that requests running side by side do not undo each other.
    void UpdateCookies(const std::vector<std::string>& before, const std::vector<std::string>& after);

    TCredentialsPrompt Prompt; // main thread only

private:
    mutable std::mutex mutex_;
    std::map<QString, TLogin> logins_;
    std::vector<std::string> cookies_;
};
