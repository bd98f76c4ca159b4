// The Player's message box, whose caption and buttons speak the learner's language.
#pragma once

#include "platform/core/MessageBox.h"

enum class MessageButtons
{
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel,
    CancelTryAgainContinue
};

// A question has Yes, No and Cancel unless YesNo is asked for. Without a caption the icon chooses one.
MessageButton ShowAppMessageBox(const QString& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
                                const QString& caption = {});
