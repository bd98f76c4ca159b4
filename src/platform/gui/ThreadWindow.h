// A small window inside a shown window that one worker thread draws, over a display connection of its own, so that
// its picture keeps changing while the main thread is busy and paints nothing. The window system clips the owner's
// own painting to leave it alone; nothing else draws on it.
#pragma once

#include <QImage>
#include <QRect>

#include <memory>

class QWidget;

class TThreadWindow
{
public:
    // Made on the main thread over a shown owner, at a rectangle of its client area in pixels of the screen. Empty
    // where the window system offers no such window, as one without X11 does.
    static std::unique_ptr<TThreadWindow> Create(QWidget& owner, const QRect& bounds);
    ~TThreadWindow();
    TThreadWindow(const TThreadWindow&) = delete;
    TThreadWindow& operator=(const TThreadWindow&) = delete;

    // From one thread at a time: the picture, of the window's size, is on the screen when this returns.
    void Show(const QImage& picture);

    struct TState;

private:
    explicit TThreadWindow(std::unique_ptr<TState> state);
    std::unique_ptr<TState> state_;
};
