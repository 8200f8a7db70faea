#include "web/curl_library.hpp"

#include "base/shared_library.hpp"

namespace Engine {

const CurlFunctions* LoadCurl(std::string* error) {
    const CurlFunctions* curl = LoadFunctions<CurlFunctions>(
        "libcurl.so.4", "libcurl", KESTRUNE_RESOLVE_EACH(CurlFunctions, KESTRUNE_CURL_FUNCTIONS, "curl_"),
        error);
    // libcurl's global state is set up once, after loading, and never torn down.
    static const std::string& initError = *new std::string([curl]() -> std::string {
        if (!curl) return {};
        const CURLcode code = curl->global_init(CURL_GLOBAL_DEFAULT);
        if (code == CURLE_OK) return {};
        return std::string("libcurl could not be initialised: ") + curl->easy_strerror(code);
    }());
    // With no table, LoadFunctions was already given `error`, so only an initialisation failure
    // has to be reported below.
    if (!curl || initError.empty()) return curl;
    if (error) *error = initError;
    return nullptr;
}

}  // namespace Engine
