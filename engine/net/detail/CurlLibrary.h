#pragma once

#include <curl/curl.h>

#include <string>

namespace engine::detail {

// The libcurl functions web requests call. The library is opened at the first request, not when
// the program starts: a run that asks nothing of the network never maps it, nor the TLS, name
// lookup and authentication libraries it brings along.
struct CurlLibrary {
    decltype(&::curl_global_init) GlobalInit;
    decltype(&::curl_easy_init) EasyInit;
    decltype(&::curl_easy_cleanup) EasyCleanup;
    decltype(&::curl_easy_setopt) EasySetopt;
    decltype(&::curl_easy_getinfo) EasyGetinfo;
    decltype(&::curl_easy_escape) EasyEscape;
    decltype(&::curl_easy_strerror) EasyStrerror;
    decltype(&::curl_free) Free;
    decltype(&::curl_slist_append) SlistAppend;
    decltype(&::curl_slist_free_all) SlistFreeAll;
    decltype(&::curl_multi_init) MultiInit;
    decltype(&::curl_multi_cleanup) MultiCleanup;
    decltype(&::curl_multi_add_handle) MultiAddHandle;
    decltype(&::curl_multi_remove_handle) MultiRemoveHandle;
    decltype(&::curl_multi_perform) MultiPerform;
    decltype(&::curl_multi_poll) MultiPoll;
    decltype(&::curl_multi_info_read) MultiInfoRead;

    // The functions, loaded (and libcurl initialised) at the first call; null, with the reason
    // in `error`, when the library or one of them is missing or it cannot start.
    static const CurlLibrary* Get(std::string& error);
};

}  // namespace engine::detail
