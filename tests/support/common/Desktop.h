// A private X server with a window manager, on which a test runs a real program and works it with xdotool.
#pragma once

#include "platform/core/Geometry.h"
#include "support/common/Process.h"

class TDesktop
{
public:
    // Programs that the test starts from now on appear on this desktop.
    explicit TDesktop(TSize size = {1280, 900});

    // The ID of a visible window whose title matches the regular expression; empty when there is none.
    QString FindWindow(const QString& titlePattern) const;
    // Throws when none appears.
    QString WaitForWindow(const QString& titlePattern) const;
    TRect WindowBounds(const QString& window) const;

    void Click(const QString& window, TPoint position) const;
    void Type(const QString& text) const;
    // In xdotool's notation, such as "Return" or "ctrl+c".
    void Key(const QString& key) const;
    void PressCloseBox(const QString& window) const;
    void SaveScreenshot(const QString& pngPath) const;
    QString Xdotool(const QStringList& arguments) const;

private:
    TChildProcess server_;
    std::optional<TChildProcess> windowManager_;
};
