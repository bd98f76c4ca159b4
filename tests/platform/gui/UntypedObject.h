// An object of a library that is built without type information, as the web engine is.
#pragma once

#include <QObject>

// Owned by its parent, which deletes it in the toolkit's code.
QObject* MakeUntypedObject(QObject& parent);
