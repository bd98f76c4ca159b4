// How the library reports failure: every fault is an exception inside, and a status text and a negative
// answer (or NULL) at the C interface.
#pragma once

#include "hapi/Hapi.h"

#include <stdexcept>
#include <string>

namespace hapi {

// A refusal has no code and does not reach the error callback; a fault has one of the HapiError codes.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& message, int32_t code = 0) : std::runtime_error(message), code_(code) {}
    int32_t Code() const { return code_; }

private:
    int32_t code_;
};

[[noreturn]] void Fail(const std::string& message, int32_t code = 0);

void SetErrorCallback(HapiErrorFunc callback);
void SetStatus(const std::string& text);
int32_t CopyStatus(char* buffer);
void Report(const Error& error);

// Runs a call of the interface: an exception becomes the status, a call of the error callback for a fault,
// and the failure answer.
template <class Result, class Action>
Result Guarded(Result failure, Action action)
{
    try {
        return action();
    } catch (const Error& error) {
        Report(error);
    } catch (const std::bad_alloc&) {
        Report(Error("Out of memory", HapiErrorMemory));
    } catch (const std::exception& error) {
        Report(Error(error.what(), HapiErrorDecoder));
    }
    return failure;
}

} // namespace hapi
