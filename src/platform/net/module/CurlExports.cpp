#include "platform/net/module/CurlExports.h"

const TCurlFunctions* Net_CurlFunctions()
{
    static const TCurlFunctions functions{
        .GlobalInit = curl_global_init,
        .EasyInit = curl_easy_init,
        .EasySetopt = curl_easy_setopt,
        .EasyGetinfo = curl_easy_getinfo,
        .EasyStrerror = curl_easy_strerror,
        .EasyCleanup = curl_easy_cleanup,
        .MultiInit = curl_multi_init,
        .MultiAddHandle = curl_multi_add_handle,
        .MultiRemoveHandle = curl_multi_remove_handle,
        .MultiPerform = curl_multi_perform,
        .MultiInfoRead = curl_multi_info_read,
        .MultiPoll = curl_multi_poll,
        .MultiCleanup = curl_multi_cleanup,
        .SlistAppend = curl_slist_append,
        .SlistFreeAll = curl_slist_free_all,
        .Url = curl_url,
        .UrlSet = curl_url_set,
        .UrlGet = curl_url_get,
        .UrlStrerror = curl_url_strerror,
        .UrlCleanup = curl_url_cleanup,
        .Free = curl_free,
    };
    return &functions;
}
