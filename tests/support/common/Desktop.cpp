#include "support/common/Desktop.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "support/common/WaitFor.h"

#include <csignal>
#include <iostream>

namespace {

std::optional<QByteArray> Variable(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void Restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

TDesktop::TDesktop(TSize screen, int scale)
    : display_(Variable("DISPLAY")), platform_(Variable("QT_QPA_PLATFORM")), scaleFactor_(Variable("QT_SCALE_FACTOR")),
      scale_(scale), server_({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-dpi", "96", "-screen", "0",
                              Format("%dx%dx24", screen.Width, screen.Height)})
{
    if (!WaitFor([&] { return server_.Output().ends_with('\n'); }))
        throw Exception("Xvfb did not start: " + QString::fromStdString(server_.Errors()));
    qputenv("DISPLAY", ':' + QByteArray::fromStdString(server_.Output()).trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    StartWindowManager();

    // A second layout, as a learner of Russian has, so that xdotool types its letters as keys of that group. Without
    // it xdotool rebinds a spare key for each such letter, and a program that reads the map late can miss the letter.
    RunTool({"setxkbmap", "-layout", "us,ru"});
}

TDesktop::~TDesktop()
{
    Restore("DISPLAY", display_);
    Restore("QT_QPA_PLATFORM", platform_);
    Restore("QT_SCALE_FACTOR", scaleFactor_);
}

void TDesktop::StartWindowManager()
{
    windowManager_.emplace(QStringList{"openbox", "--sm-disable", "--startup", "echo ready"});
    if (!WaitFor([&] { return windowManager_->Output().ends_with("ready\n"); }))
        throw Exception("The window manager did not start: " + QString::fromStdString(windowManager_->Errors()));
}

void TDesktop::EndServer()
{
    server_.Signal(SIGTERM);
}

void TDesktop::WaitUntilNoWindowIsListed()
{
    constexpr int ForgetMs = 2000;
    // wmctrl fails on a listed window that is gone.
    const auto listsNone = [] {
        TChildProcess list({"wmctrl", "-l"});
        return list.WaitForExit() == 0 && list.Output().empty();
    };
    if (WaitFor(listsNone, ForgetMs))
        return;
    std::cerr << "The window manager still lists a window that is gone, and starts anew." << std::endl;
    windowManager_.reset();
    StartWindowManager();
    if (!WaitFor(listsNone))
        throw Exception("The window manager lists windows after a new start: " +
                        QString::fromStdString(RunTool({"xwininfo", "-root", "-children"})));
}

QString TDesktop::FindWindow(const QString& titlePattern) const
{
    TChildProcess search({"xdotool", "search", "--onlyvisible", "--name", titlePattern});
    search.WaitForExit();
    return QString::fromStdString(search.Output()).section(u'\n', 0, 0);
}

QString TDesktop::WaitForWindow(const QString& titlePattern) const
{
    QString window;
    if (!WaitFor([&] { return !(window = FindWindow(titlePattern)).isEmpty(); }))
        throw Exception("No window matches " + titlePattern);
    return window;
}

QString TDesktop::ActiveWindow() const
{
    // xdotool fails while the window manager names no active window.
    TChildProcess query({"xdotool", "getactivewindow"});
    return query.WaitForExit() == 0 ? QString::fromStdString(query.Output()).trimmed() : QString();
}

TRect TDesktop::WindowBounds(const QString& window) const
{
    // xdotool counts the decoration twice; xwininfo does not.
    const QString info = QString::fromStdString(RunTool({"xwininfo", "-id", window}));
    const auto field = [&](const char* name) { return info.section(name, 1).section(u'\n', 0, 0).toInt(); };
    return TRect::Bounds(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                         field("Height:"));
}

void TDesktop::Click(const QString& window, TPoint position) const
{
    const TPoint target = WindowBounds(window).TopLeft() + TPoint{position.X * scale_, position.Y * scale_};
    Xdotool({"mousemove", QString::number(target.X), QString::number(target.Y), "click", "1"});
}

void TDesktop::ClickOnScreen(TPoint position) const
{
    Xdotool({"mousemove", QString::number(position.X * scale_), QString::number(position.Y * scale_), "click", "1"});
}

void TDesktop::Type(const QString& text) const
{
    Xdotool({"type", "--", text});
}

void TDesktop::Key(const QString& key) const
{
    Xdotool({"key", key});
}

void TDesktop::PressCloseBox(const QString& window) const
{
    RunTool({"wmctrl", "-i", "-c", window});
}

void TDesktop::SaveScreenshot(const QString& pngPath) const
{
    RunTool({"import", "-silent", "-window", "root", pngPath});
}

QString TDesktop::Xdotool(const QStringList& arguments) const
{
    return QString::fromStdString(RunTool(QStringList("xdotool") + arguments)).trimmed();
}
