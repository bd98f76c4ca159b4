#include "platform/gui/EndRequests.h"

#include "platform/core/Exceptions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>

#include <csignal>
#include <iostream>

#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

int signalEvent = -1;
std::function<void(TEndRequest)> displayLost;
QtMessageHandler passMessageOn = nullptr;

void NoteSignal(int)
{
    const int savedError = errno;
    ::eventfd_write(signalEvent, 1);
    errno = savedError;
}

void HandleSignals(void (*handler)(int))
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, handler);
}

bool IsDisplayLost()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// When the connection to the X server breaks, the toolkit says so, and ends the program at once with exit(), which
// leaves no event to react to. The warning comes from the main thread, between events, with every object still there.
void WatchToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    passMessageOn(type, context, text);
    const bool onMainThread = qGuiApp && QThread::currentThread() == qGuiApp->thread();
    if (!onMainThread || !displayLost || !IsDisplayLost())
        return;
    // Once: what the handler itself says comes here too.
    const auto handler = std::exchange(displayLost, {});
    try {
        handler(TEndRequest::DisplayLost);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    }
}

// The session manager's word to end comes as the application's quit event, which would otherwise ask each window to
// close, and a window may ask the learner first.
class TSessionEndFilter : public QObject
{
public:
    explicit TSessionEndFilter(std::function<void(TEndRequest)> handler) : handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qGuiApp || event->type() != QEvent::Quit)
            return false;
        handler_(TEndRequest::SessionEnd);
        return true;
    }

private:
    std::function<void(TEndRequest)> handler_;
};

} // namespace

TEndRequestWatcher::TEndRequestWatcher(const std::function<void(TEndRequest)>& handler)
{
    signalEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signalEvent < 0)
        throw Exception(SysErrorMessage(errno));
    notifier_.setSocket(signalEvent);
    notifier_.setEnabled(true);
    QObject::connect(&notifier_, &QSocketNotifier::activated, [handler] {
        eventfd_t count = 0;
        ::eventfd_read(signalEvent, &count);
        handler(TEndRequest::Signal);
    });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &notifier_,
                     [handler] { handler(TEndRequest::SaveData); });
    sessionEnd_ = std::make_unique<TSessionEndFilter>(handler);
    qGuiApp->installEventFilter(sessionEnd_.get());
    displayLost = handler;
    passMessageOn = qInstallMessageHandler(WatchToolkitMessage);
    HandleSignals(NoteSignal);
    // A save beyond the limit for file sizes must fail like one on a full disk, and not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

TEndRequestWatcher::~TEndRequestWatcher()
{
    qGuiApp->removeEventFilter(sessionEnd_.get());
    HandleSignals(SIG_DFL);
    qInstallMessageHandler(passMessageOn);
    displayLost = {};
    notifier_.setEnabled(false);
    ::close(signalEvent);
}
