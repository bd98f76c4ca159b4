#include "platform/gui/Application.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PostedCall.h"
#include "platform/gui/CrashReport.h"
#include "platform/gui/Font.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/QtConvert.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <array>
#include <clocale>
#include <iostream>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace {

std::optional<bool> activeOverride;
QPointer<QWidget> mainForm;
std::thread fontSetUp;
// The desktop's start-up notice, which the X platform of the toolkit takes out of the environment.
constexpr const char* StartupNotice = "DESKTOP_STARTUP_ID";

void Fire(const std::function<void()>& handler)
{
    try {
        if (handler)
            handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void FireActiveChanged()
{
    Fire(ApplicationIsActive() ? ApplicationEvents().OnActivate : ApplicationEvents().OnDeactivate);
}

// Qt warns at every start, and the browser module whenever it is loaded, that OpenGL is off, which is as we want it.
void WriteToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    constexpr std::array NoOpenGL{"QXcbIntegration: Cannot create platform OpenGL context",
                                  "No suitable graphics backend found"};
    if (std::ranges::none_of(NoOpenGL, [&](const char* start) { return text.startsWith(start); }))
        std::cerr << qFormatLogMessage(type, context, text).toStdString() << '\n';
}

// Each screen frees its pictures, some megabytes, and the next one asks for as much again. Returned to the system,
// that memory would come back as fresh pages, one fault for every four kilobytes drawn on. Pictures up to this size
// are taken from the program's own heap, which keeps up to twice as much free.
void KeepPictureMemory()
{
    constexpr int largestKeptBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, largestKeptBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * largestKeptBlock);
}

// The first font asks fontconfig, which then reads its set-up: some sixty files of rules, several milliseconds of work
// that needs no display. It is read while the toolkit connects to the display, and the toolkit finds it done. The
// toolkit sets the program's locale from the environment as it starts, while fontconfig reads numbers in that locale:
// set here first, it stays as it is.
//
// Nor may a variable that fontconfig looks for seem to be missing: as the toolkit connects to an X display, it takes
// the desktop's start-up notice out of the environment, and every variable after that one moves one place down under
// the feet of a reader, which can step over one of them. Set again, the notice comes last, where nothing moves but the
// end.
void ReadFontSetUp()
{
    std::setlocale(LC_ALL, "");
    if (const QByteArray notice = qgetenv(StartupNotice); !notice.isNull()) {
        qunsetenv(StartupNotice);
        qputenv(StartupNotice, notice);
    }
    fontSetUp = std::thread([] { FcInit(); });
}

void WaitForFontSetUp()
{
    if (fontSetUp.joinable())
        fontSetUp.join();
}

// Before the application object exists. The browser module can only be loaded late if these are set by then.
int& PrepareToolkit(int& argc)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(WriteToolkitMessage);
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_QUICK_BACKEND", "software");
    // Our windows choose their own places, which Wayland does not allow.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Last: the environment must not change while fontconfig reads it.
    ReadFontSetUp();
    return argc;
}

// The handler sees the failure as what it is, since it ends the program for some kinds.
void HandleLater(const std::exception_ptr& failure) noexcept
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(PrepareToolkit(argc), argv), previousHandler_(SetMessageBoxHandler(RunMessageDialog))
{
    KeepPictureMemory();
    InstallCrashReport();
    WaitForFontSetUp();
    setFont(ToQFont(TFont()));
    connect(this, &QGuiApplication::applicationStateChanged, this, [] {
        if (!activeOverride)
            FireActiveChanged();
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [] { Fire(ApplicationEvents().OnIdle); });
}

TApplication::~TApplication()
{
    ApplicationEvents() = {};
    SetMessageBoxHandler(std::move(previousHandler_));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    TrackKeyState(*event);
    const bool isPaint = event->type() == QEvent::Paint;
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        // Ends what was under way without a word, as it is meant to.
    } catch (const std::exception& error) {
        // No window can be opened from another thread or in the middle of a paint.
        if (isPaint || QThread::currentThread() != thread())
            QMetaObject::invokeMethod(this, PostedCall([failure = std::current_exception()] { HandleLater(failure); }),
                                      Qt::QueuedConnection);
        else
            HandleException(error);
    }
    return true;
}

TApplicationEvents& ApplicationEvents()
{
    static TApplicationEvents events;
    return events;
}

void HandleException(const std::exception& error) noexcept
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    try {
        if (const auto handler = ApplicationEvents().OnException)
            handler(error);
        else
            ShowError(MessageOf(error));
    } catch (const std::exception& second) {
        std::cerr << error.what() << '\n' << second.what() << '\n';
    }
}

bool ApplicationIsActive()
{
    return activeOverride.value_or(QGuiApplication::applicationState() == Qt::ApplicationActive);
}

void OverrideApplicationActive(std::optional<bool> active)
{
    const bool wasActive = ApplicationIsActive();
    activeOverride = active;
    if (ApplicationIsActive() != wasActive)
        FireActiveChanged();
}

QWidget* MainForm()
{
    return mainForm;
}

void SetMainForm(QWidget* form)
{
    mainForm = form;
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TSize ScreenSize()
{
    return FromQSize(QGuiApplication::primaryScreen()->size());
}

TRect ScreenWorkArea()
{
    return FromQRect(QGuiApplication::primaryScreen()->availableGeometry());
}
