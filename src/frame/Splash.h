// The start picture with the course's title, version and copyright, and the logo that fades in and turns. The logo
// keeps turning while the course opens and the main thread is busy: a thread of its own draws it, into a window of its
// own inside the picture's, where the window system allows it; elsewhere a timer of the main thread does.
#pragma once

#include "platform/gui/Control.h"

#include <QImage>
#include <QTimer>

#include <memory>
#include <thread>

class TThreadWindow;

// The logo's pictures over the part of the start picture under it: fading in, then turning, frame by frame of a strip
// of square frames. Read by one thread at a time.
class TLogoFrames
{
public:
    static constexpr int FadeSteps = 21;

    TLogoFrames(const QImage& under, const QImage& background, const QImage& strip);
    int TurnCount() const { return turnCount_; }
    QImage Fading(int step) const;
    QImage Turning(int frame) const;

private:
    QImage under_;
    QImage background_;
    QImage strip_;
    QImage withBackground_;
    int frameSize_;
    int turnCount_;
    int inset_;
};

class TSplashWindow : public TCustomControl
{
public:
    // Centred on the screen, and hidden.
    explicit TSplashWindow(const QString& titleLine);
    // Waits for the logo to end its turn.
    ~TSplashWindow() override;

protected:
    void Paint() override;
    void showEvent(QShowEvent* event) override;

private:
    void StartLogo();
    TRect LogoRect() const;
    QImage LogoAt(std::int64_t elapsed) const;

    TBitmap picture_;
    // The screen beneath, with the picture's shadow: the window covers both.
    TBitmap backdrop_;
    std::int64_t startTick_;
    std::unique_ptr<TLogoFrames> frames_;
    // Declared before the thread that draws it, so that the thread has ended when it goes.
    std::unique_ptr<TThreadWindow> logoWindow_;
    std::jthread logoThread_;
    QTimer logoTimer_;
};

// The three lines on the picture.
QString SplashText(const QString& titleLine);
