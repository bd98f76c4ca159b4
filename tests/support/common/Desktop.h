// A private X server with a window manager, on which a test runs a real program and works it with xdotool. Positions
// within a window are in the program's logical pixels, which the desktop's scale turns into the screen's.
#pragma once

#include "platform/core/Geometry.h"
#include "support/common/Process.h"

#include <QByteArray>

#include <optional>
#include <ostream>
#include <string>

// A desktop as the tests try it: its size in the screen's pixels, and how many of them a logical pixel takes.
struct TScreen
{
    const char* Name; // for a test's name: empty for the usual one
    TSize Size;
    int Scale = 1;
};

inline constexpr TScreen UsualScreen{"", {1280, 900}};
inline constexpr TScreen SmallScreen{"OnASmallScreen", {1024, 600}};
inline constexpr TScreen SharpScreen{"AtScaleTwo", {2560, 1800}, 2};

// A name for tests that run on each screen.
inline std::string ScreenTestName(const TScreen& screen)
{
    return *screen.Name ? screen.Name : "OnTheUsualScreen";
}

inline void PrintTo(const TScreen& screen, std::ostream* out)
{
    *out << screen.Size.Width << 'x' << screen.Size.Height << " at scale " << screen.Scale;
}

class TDesktop
{
public:
    // Programs that the test starts from now on appear on this desktop, until it is gone, and draw each logical pixel
    // as scale times scale of the screen's.
    explicit TDesktop(TSize screen = UsualScreen.Size, int scale = 1);
    explicit TDesktop(const TScreen& screen) : TDesktop(screen.Size, screen.Scale) {}
    ~TDesktop();

    // The ID of a visible window whose title matches the regular expression; empty when there is none.
    QString FindWindow(const QString& titlePattern) const;
    // Throws when none appears.
    QString WaitForWindow(const QString& titlePattern) const;
    // The ID of the window that has the focus; empty while none has, as for a moment when it passes to another.
    QString ActiveWindow() const;
    // In the screen's pixels.
    TRect WindowBounds(const QString& window) const;
    int Scale() const { return scale_; }

    void Click(const QString& window, TPoint position) const;
    // At a place on the screen, in logical pixels.
    void ClickOnScreen(TPoint position) const;
    // Latin and Russian letters are keys of the desktop's keyboard; others are typed through a key bound for each.
    void Type(const QString& text) const;
    // In xdotool's notation, such as "Return" or "ctrl+c".
    void Key(const QString& key) const;
    void PressCloseBox(const QString& window) const;
    void SaveScreenshot(const QString& pngPath) const;
    QString Xdotool(const QStringList& arguments) const;

    // Waits until the window manager lists no window, as it does once every program on the desktop has ended. One
    // that was taking on a window as its program was killed may list it for good, and take the next program's window,
    // which the X server gives the same ID, for that one and never show it: then the window manager starts anew.
    void WaitUntilNoWindowIsListed();
    // Ends the X server under the programs on it, as the end of a session does. Nothing works on the desktop after.
    void EndServer();

private:
    void StartWindowManager();

    // The display and platform that programs got before; nothing where there was none.
    std::optional<QByteArray> display_;
    std::optional<QByteArray> platform_;
    std::optional<QByteArray> scaleFactor_;
    int scale_;
    TChildProcess server_;
    std::optional<TChildProcess> windowManager_;
};
