#include "platform/net/Curl.h"

#include "platform/core/EmbeddedModule.h"
#include "platform/net/Http.h"

std::string_view NetModuleImage();

namespace {

const TCurlFunctions& LoadCurl()
{
    try {
        const TEmbeddedModule module("net", NetModuleImage());
        return *module.Bind<decltype(Net_CurlFunctions)>("Net_CurlFunctions")();
    } catch (const EModuleError& error) {
        throw EHttpError(EHttpError::Stage::Send, CURLE_FAILED_INIT, error.Message());
    }
}

} // namespace

const TCurlFunctions& Curl()
{
    // Not before the first request: a course on the disk should not pay for starting the TLS library either.
    static const TCurlFunctions& functions = []() -> const TCurlFunctions& {
        const TCurlFunctions& loaded = LoadCurl();
        loaded.GlobalInit(CURL_GLOBAL_DEFAULT);
        return loaded;
    }();
    return functions;
}
