// A private X server with a window manager, on which a test runs a real program and works it with xdotool. Positions
// within a window are in the program's logical pixels, which the desktop's scale turns into the screen's.
#pragma once

#include "platform/core/Geometry.h"
#include "support/common/Process.h"

#include <QByteArray>

#include <optional>

class TDesktop
{
public:
    // Programs that the test starts from now on appear on this desktop, until it is gone, and draw each logical pixel
    // as scale times scale of the screen's.
    explicit TDesktop(TSize screen = {1280, 900}, int scale = 1);
    ~TDesktop();

    // The ID of a visible window whose title matches the regular expression; empty when there is none.
    QString FindWindow(const QString& titlePattern) const;
    // Throws when none appears.
    QString WaitForWindow(const QString& titlePattern) const;
    // In the screen's pixels.
    TRect WindowBounds(const QString& window) const;
    int Scale() const { return scale_; }

    void Click(const QString& window, TPoint position) const;
    void Type(const QString& text) const;
    // In xdotool's notation, such as "Return" or "ctrl+c".
    void Key(const QString& key) const;
    void PressCloseBox(const QString& window) const;
    void SaveScreenshot(const QString& pngPath) const;
    QString Xdotool(const QStringList& arguments) const;

private:
    // The display and platform that programs got before; nothing where there was none.
    std::optional<QByteArray> display_;
    std::optional<QByteArray> platform_;
    std::optional<QByteArray> scaleFactor_;
    int scale_;
    TChildProcess server_;
    std::optional<TChildProcess> windowManager_;
};
