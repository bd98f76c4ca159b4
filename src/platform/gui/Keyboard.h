// Which keys are held down, for code that asks outside a key event.
#pragma once

#include <Qt>

class QEvent;
class QKeyEvent;

// By the key events that the application has seen since it became active.
bool IsKeyPressed(Qt::Key key);
bool IsEscapeDown();
// Asks the desktop, so it also knows of keys that went down before the program started.
bool IsCtrlAltDown();

// The digit on a key of the top row, whatever the layout makes of it with Shift; -1 for any other key.
int DigitOfKey(const QKeyEvent& event);

// The application object shows every event to this.
void TrackKeyState(const QEvent& event);
