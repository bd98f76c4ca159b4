// Which keys are held down, for code that asks outside a key event.
#pragma once

#include <Qt>

class QEvent;

// By the key events that the application has seen since it became active.
bool IsKeyPressed(Qt::Key key);
bool IsEscapeDown();
// Asks the desktop, so it also knows of keys that went down before the program started.
bool IsCtrlAltDown();

// The application object shows every event to this.
void TrackKeyState(const QEvent& event);
