// Small windows that show a notice above everything else, take no focus and let clicks pass through.
#pragma once

#include "platform/gui/Control.h"

#include <QPropertyAnimation>
#include <QTimer>

class TGenericHintWindow : public TCustomControl
{
public:
    explicit TGenericHintWindow(QWidget* owner = nullptr);

    const QString& Text() const { return text_; }
    void SetText(const QString& text);

protected:
    void Paint() override;
    TSize MeasureText(int maxWidth) const;

private:
    QString text_;
};

// Shows a microphone before its text.
class TCalibrationHintWindow : public TGenericHintWindow
{
public:
    using TGenericHintWindow::TGenericHintWindow;

    TRect CalcHintRect(int maxWidth) const;

protected:
    void Paint() override;
};

// Fades in and out.
class TSmoothHintWindow : public TGenericHintWindow
{
public:
    TSmoothHintWindow();

    // At a point of the desktop. With a time-out of 0 it stays until Hide is called.
    void ShowHint(int x, int y, const QString& text, int timeoutMs);
    void Hide();

protected:
    void Paint() override;

private:
    void FadeTo(double opacity, int durationMs);

    QTimer hideTimer_;
    QPropertyAnimation fade_;
};

// The one that the screens and the plan share. It lives as long as the application object.
TSmoothHintWindow& SharedHintWindow();

// Shows the whole of a cut-off text over its control, in the control's font, at a point of the control; a text wider
// than the screen breaks at words. The pointer that rests on the control passes through it: it goes when the pointer
// leaves the control, on a click or a key, and after a while.
void ShowTextTooltip(TCustomControl& control, TPoint position, const QString& text);
// The one that is on show, if any.
const TGenericHintWindow* ShownTextTooltip();
