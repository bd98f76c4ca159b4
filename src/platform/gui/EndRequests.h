// Tells the main thread when the program is to end: by SIGTERM, SIGINT or SIGHUP, by a logout, or because the
// connection to the display broke. Only one may live at a time.
#pragma once

#include <QSocketNotifier>

#include <functional>

enum class TEndRequest
{
    Signal,
    Logout,
    // The toolkit ends the program as soon as the handler has returned: it cannot go on without its display.
    DisplayLost
};

class TEndRequestWatcher
{
public:
    // At a logout, the process may be ended as soon as the handler has returned.
    explicit TEndRequestWatcher(const std::function<void(TEndRequest)>& handler);
    ~TEndRequestWatcher();

private:
    QSocketNotifier notifier_{QSocketNotifier::Read};
};
