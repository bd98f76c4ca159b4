// The speech subsystem's exception, and the message box of its threads.
#pragma once

#include "platform/core/Exceptions.h"

struct ERecognizer : Exception
{
    using Exception::Exception;
};

// A stop box captioned "Recognizer".
void ShowRecognizerMessage(const QString& text);
