#include "platform/gui/EndRequests.h"

#include "platform/core/Exceptions.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <csignal>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

int signalEvent = -1;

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

} // namespace

TEndRequestWatcher::TEndRequestWatcher(const std::function<void(bool)>& handler)
{
    signalEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signalEvent < 0)
        throw Exception(SysErrorMessage(errno));
    notifier_.setSocket(signalEvent);
    notifier_.setEnabled(true);
    QObject::connect(&notifier_, &QSocketNotifier::activated, [handler] {
        eventfd_t count = 0;
        ::eventfd_read(signalEvent, &count);
        handler(false);
    });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &notifier_, [handler] { handler(true); });
    HandleSignals(NoteSignal);
    // A save beyond the limit for file sizes must fail like one on a full disk, and not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

TEndRequestWatcher::~TEndRequestWatcher()
{
    HandleSignals(SIG_DFL);
    notifier_.setEnabled(false);
    ::close(signalEvent);
}
