// Check points that say where on a shown screen the learner can click: the enabled items of the navigation bars, the
// icons of exercise texts and the widgets that have an accessible name, so that a test drives the Player by the mouse
// without knowing its layout.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// One line "Place item <command> at x,y WxH", "Place icon <link> at ..." or "Place name <accessible name> at ...", in
// the window's client coordinates.
void TracePlaces(QWidget& window);

// While check points are on: after a click or a key of the learner, once what it set off has been handled, the places
// of the owner's window again and then the line "Places again", so that a test finds what the input has enabled.
// Nothing is told while the owner is not settled, such as between two screens.
class TInputPlaceTrace : private QObject
{
public:
    TInputPlaceTrace(QWidget& owner, std::function<bool()> isSettled);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void TellAgain();

    QWidget& owner_;
    std::function<bool()> isSettled_;
    bool posted_ = false;
};

// While check points are on: one line "Place menu <item> at x,y WxH" for each enabled item of a menu that opens, in
// the screen's logical coordinates.
class TMenuPlaceTrace : private QObject
{
public:
    TMenuPlaceTrace();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
