// The C interface of the net module: the libcurl functions that the HTTP client calls. Only a program that sends a
// request loads the module, and with it libcurl and the many libraries that libcurl brings along.
#pragma once

#include <curl/curl.h>

struct TCurlFunctions
{
    decltype(&curl_global_init) GlobalInit;
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_getinfo) EasyGetinfo;
    decltype(&curl_easy_strerror) EasyStrerror;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_multi_init) MultiInit;
    decltype(&curl_multi_add_handle) MultiAddHandle;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle;
    decltype(&curl_multi_perform) MultiPerform;
    decltype(&curl_multi_info_read) MultiInfoRead;
    decltype(&curl_multi_poll) MultiPoll;
    decltype(&curl_multi_cleanup) MultiCleanup;
    decltype(&curl_slist_append) SlistAppend;
    decltype(&curl_slist_free_all) SlistFreeAll;
    decltype(&curl_url) Url;
    decltype(&curl_url_set) UrlSet;
    decltype(&curl_url_get) UrlGet;
    decltype(&curl_url_strerror) UrlStrerror;
    decltype(&curl_url_cleanup) UrlCleanup;
    decltype(&curl_free) Free;
};

extern "C" __attribute__((visibility("default"))) const TCurlFunctions* Net_CurlFunctions();
