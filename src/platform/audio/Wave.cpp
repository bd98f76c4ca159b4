#include "platform/audio/Wave.h"

std::string_view WaveErrorText(WaveResult result)
{
    switch (result) {
    case WaveResult::Ok:
        return "No error.";
    case WaveResult::NoDevice:
        return "No sound device was found.";
    case WaveResult::Allocated:
        return "The sound device is in use by another program.";
    case WaveResult::NotOpen:
        return "The sound device is not open.";
    case WaveResult::BadFormat:
        return "The sound device does not support this format.";
    case WaveResult::Error:
        break;
    }
    return "The sound device reported an error.";
}
