#include "platform/net/HttpMemory.h"

#include <algorithm>

THttpMemory& THttpMemory::Instance()
{
    static THttpMemory memory;
    return memory;
}

std::optional<THttpMemory::TLogin> THttpMemory::FindLogin(const QString& server) const
{
    const std::scoped_lock lock(mutex_);
    const auto found = logins_.find(server);
    return found == logins_.end() ? std::nullopt : std::optional(found->second);
}

void THttpMemory::KeepLogin(const QString& server, TLogin login)
{
    const std::scoped_lock lock(mutex_);
    logins_[server] = std::move(login);
}

std::vector<std::string> THttpMemory::Cookies() const
{
    const std::scoped_lock lock(mutex_);
    return cookies_;
}

void THttpMemory::UpdateCookies(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    const auto holds = [](const std::vector<std::string>& list, const std::string& cookie) {
        return std::ranges::find(list, cookie) != list.end();
    };
    const std::scoped_lock lock(mutex_);
    std::erase_if(cookies_, [&](const std::string& cookie) { return holds(before, cookie) && !holds(after, cookie); });
    for (const std::string& cookie : after)
        if (!holds(before, cookie) && !holds(cookies_, cookie))
            cookies_.push_back(cookie);
}

void SetCredentialsPrompt(TCredentialsPrompt prompt)
{
    THttpMemory::Instance().Prompt = std::move(prompt);
}
