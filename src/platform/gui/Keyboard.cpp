#include "platform/gui/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <set>

namespace {

std::set<int>& HeldKeys()
{
    static std::set<int> keys;
    return keys;
}

} // namespace

bool IsKeyPressed(Qt::Key key)
{
    return HeldKeys().contains(key);
}

bool IsEscapeDown()
{
    return IsKeyPressed(Qt::Key_Escape);
}

bool IsCtrlAltDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlags(Qt::ControlModifier | Qt::AltModifier);
}

void TrackKeyState(const QEvent& event)
{
    if (event.type() == QEvent::KeyPress)
        HeldKeys().insert(static_cast<const QKeyEvent&>(event).key());
    else if (event.type() == QEvent::KeyRelease)
        HeldKeys().erase(static_cast<const QKeyEvent&>(event).key());
    else if (event.type() == QEvent::ApplicationDeactivate) // another program will get the releases
        HeldKeys().clear();
}

int DigitOfKey(const QKeyEvent& event)
{
    constexpr quint32 ScanCodeOfOne = 10;
    constexpr quint32 Digits = 10;
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    const quint32 place = event.nativeScanCode() - ScanCodeOfOne;
    return place < Digits ? int((place + 1) % Digits) : -1;
}
