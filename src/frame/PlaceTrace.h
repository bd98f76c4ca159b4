// Check points that say where on a shown screen the learner can click: the enabled items of the navigation bars, the
// icons of exercise texts and the widgets that have an accessible name, so that a test drives the Player by the mouse
// without knowing its layout.
#pragma once

class QWidget;

// One line "Place item <command> at x,y WxH", "Place icon <link> at ..." or "Place name <accessible name> at ...", in
// the window's client coordinates.
void TracePlaces(QWidget& window);
