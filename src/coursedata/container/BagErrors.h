// The failures of the container reader. A course cannot go on after one that nobody handles.
#pragma once

#include "platform/core/Exceptions.h"

struct EHttpError;

struct EBaggage : Exception
{
    using Exception::Exception;
};

// A failed network operation. The message reads "<operation>: <cause> (<code>)!".
struct EWinInetBaggage : Exception
{
    EWinInetBaggage(const QString& operation, const QString& cause, int code);
    explicit EWinInetBaggage(const EHttpError& error);

    int ErrorCode = 0;
    // The request or its answer broke off, so that sending it again may help; not so for an answer that came whole.
    bool IsTransferFailure = false;
    // Of an answer whose body broke off; 0 when none arrived.
    int AnswerStatus = 0;
    QString AnswerStatusText;
};
