// Players share the sound card with the recognizer. It installs these hooks, stops the previous user when a new one
// acquires the card, and listens again after a release.
#pragma once

#include <functional>

class TSoundCardUser
{
public:
    using THook = std::function<void(TSoundCardUser& sender)>;

    TSoundCardUser() = default;
    TSoundCardUser(const TSoundCardUser&) = delete;
    TSoundCardUser& operator=(const TSoundCardUser&) = delete;
    virtual ~TSoundCardUser() = default;

    void AcquireSoundCard() { Call(OnAcquireSoundCard); }

    THook OnAcquireSoundCard;
    THook OnReleaseSoundCard;

protected:
    void ReleaseSoundCard() { Call(OnReleaseSoundCard); }

private:
    // A copy, since the hook may replace or clear itself.
    void Call(THook hook) // NOLINT(performance-unnecessary-value-param): see above
    {
        if (hook)
            hook(*this);
    }
};

using TPlayerEvent = std::function<void()>;

// Works on a copy, since a handler may replace or clear its own event.
inline void RaiseEvent(TPlayerEvent event) // NOLINT(performance-unnecessary-value-param): see above
{
    if (event)
        event();
}
