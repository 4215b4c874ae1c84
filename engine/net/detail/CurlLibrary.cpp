#include "engine/net/detail/CurlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine::detail {
namespace {

constexpr const char* kSoname = "libcurl.so.4";

using Loaded = LoadedFunctions<CurlLibrary>;

void FindAll(const SharedLibrary& library, CurlLibrary& f, std::string& error) {
    library.Find("curl_global_init", f.GlobalInit, error);
    library.Find("curl_easy_init", f.EasyInit, error);
    library.Find("curl_easy_cleanup", f.EasyCleanup, error);
    library.Find("curl_easy_setopt", f.EasySetopt, error);
    library.Find("curl_easy_getinfo", f.EasyGetinfo, error);
    library.Find("curl_easy_escape", f.EasyEscape, error);
    library.Find("curl_easy_strerror", f.EasyStrerror, error);
    library.Find("curl_free", f.Free, error);
    library.Find("curl_slist_append", f.SlistAppend, error);
    library.Find("curl_slist_free_all", f.SlistFreeAll, error);
    library.Find("curl_multi_init", f.MultiInit, error);
    library.Find("curl_multi_cleanup", f.MultiCleanup, error);
    library.Find("curl_multi_add_handle", f.MultiAddHandle, error);
    library.Find("curl_multi_remove_handle", f.MultiRemoveHandle, error);
    library.Find("curl_multi_perform", f.MultiPerform, error);
    library.Find("curl_multi_poll", f.MultiPoll, error);
    library.Find("curl_multi_info_read", f.MultiInfoRead, error);
}

// The functions, with libcurl initialised once for the process.
Loaded Load() {
    Loaded loaded = LoadFunctions<CurlLibrary>(kSoname, FindAll);
    if (!loaded.functions) {
        return loaded;
    }
    if (const CURLcode code = loaded.functions->GlobalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.error = loaded.functions->EasyStrerror(code);
        loaded.functions.reset();
    }
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();
    return loaded.Get(error);
}

}  // namespace engine::detail
