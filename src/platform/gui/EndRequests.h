// Tells the main thread when the system wants the program to end: by SIGTERM, SIGINT or SIGHUP, or by a logout.
// Only one may live at a time.
#pragma once

#include <QSocketNotifier>

#include <functional>

class TEndRequestWatcher
{
public:
    // At a logout, the process may be ended as soon as the handler has returned.
    explicit TEndRequestWatcher(const std::function<void(bool isLogout)>& handler);
    ~TEndRequestWatcher();

private:
    QSocketNotifier notifier_{QSocketNotifier::Read};
};
