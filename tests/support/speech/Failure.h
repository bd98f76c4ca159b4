// What the speech tests expect of an action that fails: the message that it raises, as the learner would see it.
#pragma once

#include "platform/core/Exceptions.h"

#include <QString>

#include <functional>

// The message of the exception that the action ends with, or "no failure".
inline QString FailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "no failure";
}
