// libcurl, reached through the net module, which is loaded on the first call.
#pragma once

#include "platform/net/module/CurlExports.h"

#include <memory>

// Throws EHttpError when the module cannot be loaded.
const TCurlFunctions& Curl();

template <auto TCurlFunctions::*Free>
struct TCurlDeleter
{
    template <class T>
    void operator()(T* handle) const
    {
        (Curl().*Free)(handle);
    }
};

// Holds the open connections between transfers.
using TCurlConnections = std::unique_ptr<CURLM, TCurlDeleter<&TCurlFunctions::MultiCleanup>>;
