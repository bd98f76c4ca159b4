// One exchange with a server through libcurl, redirects included.
#pragma once

#include "platform/net/Curl.h"
#include "platform/net/Http.h"

#include <exception>

// Scheme, host and port of an address. Throws EHttpError for one that is not http or https.
QString ServerOfUrl(const QString& url);

class TTransfer
{
public:
    TTransfer(const THttpRequest& request, const QString& url, const std::string& agent, THttpTimeouts timeouts);

    THttpResponse Run(CURLM* connections);

    // After Run: whether the answer was a call for credentials that the user may be asked for.
    bool WantsCredentials() const;
    QString FinalUrl() const;
    long OfferedMethods() const;

private:
    using TList = std::unique_ptr<curl_slist, TCurlDeleter<&TCurlFunctions::SlistFreeAll>>;

    template <class T>
    void Set(CURLoption option, T value)
    {
        Curl().EasySetopt(handle_.get(), option, value);
    }
    template <class T>
    T Info(CURLINFO info) const
    {
        T value{};
        Curl().EasyGetinfo(handle_.get(), info, &value);
        return value;
    }

    void SetMessage();
    void SetLogins(const QString& url);
    void SetCallbacks();
    CURLcode Wait(CURLM* connections);
    std::int64_t BytesMoved() const;
    void NoteHeaders(curl_infotype kind, std::string_view text);
    void ReadHead();
    bool TakeBlock(std::string_view block);
    void KeepCookies() const;

    const THttpRequest& request_;
    THttpTimeouts timeouts_;
    TList headers_;
    std::unique_ptr<CURL, TCurlDeleter<&TCurlFunctions::EasyCleanup>> handle_;
    std::vector<std::string> cookies_;
    THttpResponse response_;
    bool hasHead_ = false;
    bool isEndedByReceiver_ = false;
    std::exception_ptr receiverFailure_;
    char errorText_[CURL_ERROR_SIZE] = {};
};
