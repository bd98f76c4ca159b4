// Tells the main thread when the program is to end: by SIGTERM, SIGINT or SIGHUP, by the session manager at a logout,
// or because the connection to the display broke; and when the session manager wants the data saved. Only one may live
// at a time.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

enum class TEndRequest
{
    Signal,
    // Save now, and go on: the session manager asks at a logout, but also when it saves a session that goes on. After a
    // logout's, the process may be ended at any moment.
    SaveData,
    // The session manager ends the program, once it has had the data saved.
    SessionEnd,
    // The toolkit ends the program as soon as the handler has returned: it cannot go on without its display.
    DisplayLost
};

class TEndRequestWatcher
{
public:
    explicit TEndRequestWatcher(const std::function<void(TEndRequest)>& handler);
    ~TEndRequestWatcher();

private:
    QSocketNotifier notifier_{QSocketNotifier::Read};
    std::unique_ptr<QObject> sessionEnd_;
};
