// The start picture with the course's title, version and copyright, and the logo that fades in and turns.
#pragma once

#include "platform/gui/Control.h"

#include <QTimer>

class TSplashWindow : public TCustomControl
{
public:
    // Centred on the screen, and hidden.
    explicit TSplashWindow(const QString& titleLine);

protected:
    void Paint() override;

private:
    void DrawLogo();

    TBitmap picture_;
    std::int64_t startTick_;
    QTimer logoTimer_;
};

// The three lines on the picture.
QString SplashText(const QString& titleLine);
