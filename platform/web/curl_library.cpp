#include "web/curl_library.hpp"

#include "engine/shared_library.hpp"

namespace Engine {

namespace {

struct LoadedCurl {
    CurlFunctions functions;
    std::string error;
    bool ok = false;

    LoadedCurl() {
        SharedLibrary library("libcurl.so.4");
        bool resolved = true;
#define KESTRUNE_CURL_RESOLVE(name) resolved = resolved && library.Resolve(functions.name, "curl_" #name);
        KESTRUNE_CURL_FUNCTIONS(KESTRUNE_CURL_RESOLVE)
#undef KESTRUNE_CURL_RESOLVE
        if (!resolved) {
            error = "libcurl could not be loaded: " + library.Error();
            return;
        }
        if (const CURLcode code = functions.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
            error = std::string("libcurl could not be initialised: ") + functions.easy_strerror(code);
            return;
        }
        ok = true;
    }
};

}  // namespace

const CurlFunctions* LoadCurl(std::string* error) {
    // Once per process, thread-safe; libcurl's global state is never torn down.
    static const LoadedCurl& loaded = *new LoadedCurl;
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace Engine
