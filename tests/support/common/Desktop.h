// A private X server with a window manager, on which a test runs a real program and works it with xdotool.
#pragma once

#include "platform/core/Geometry.h"
#include "support/common/Process.h"

#include <QByteArray>

#include <optional>

class TDesktop
{
public:
    // Programs that the test starts from now on appear on this desktop, until it is gone.
    explicit TDesktop(TSize size = {1280, 900});
    ~TDesktop();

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
    // The display and platform that programs got before; nothing where there was none.
    std::optional<QByteArray> display_;
    std::optional<QByteArray> platform_;
    TChildProcess server_;
    std::optional<TChildProcess> windowManager_;
};
