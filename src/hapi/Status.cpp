#include "hapi/Status.h"

#include <atomic>
#include <cstring>

namespace hapi {

namespace {

thread_local std::string status;
std::atomic<HapiErrorFunc> errorCallback{nullptr};

} // namespace

void Fail(const std::string& message, int32_t code)
{
    throw Error(message, code);
}

void SetErrorCallback(HapiErrorFunc callback)
{
    errorCallback = callback;
}

void SetStatus(const std::string& text)
{
    status = text.substr(0, HapiStatusSize - 1);
}

int32_t CopyStatus(char* buffer)
{
    if (!buffer)
        return -1;
    std::memcpy(buffer, status.c_str(), status.size() + 1);
    return int32_t(status.size());
}

void Report(const Error& error)
{
    SetStatus(error.what());
    if (error.Code() != 0)
        if (const auto callback = errorCallback.load())
            callback(error.Code());
}

} // namespace hapi
