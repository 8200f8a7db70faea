#pragma once

#include <curl/curl.h>

#include <string>

namespace Engine {

// The libcurl functions the web layer calls, each typed from curl's own declaration. libcurl and the
// libraries below it (TLS, Kerberos, LDAP, SSH ...) cost milliseconds to load, so a game that makes no
// request never loads them: the table is filled from libcurl.so.4 on first use.
#define KESTRUNE_CURL_FUNCTIONS(X) \
    X(global_init)                 \
    X(easy_init)                   \
    X(easy_cleanup)                \
    X(easy_setopt)                 \
    X(easy_getinfo)                \
    X(easy_strerror)               \
    X(slist_append)                \
    X(slist_free_all)              \
    X(mime_init)                   \
    X(mime_free)                   \
    X(mime_addpart)                \
    X(mime_name)                   \
    X(mime_data)                   \
    X(mime_filename)               \
    X(mime_type)                   \
    X(multi_init)                  \
    X(multi_cleanup)               \
    X(multi_add_handle)            \
    X(multi_remove_handle)         \
    X(multi_timeout)               \
    X(multi_wait)                  \
    X(multi_perform)               \
    X(multi_info_read)

struct CurlFunctions {
#define KESTRUNE_CURL_SLOT(name) decltype(&::curl_##name) name = nullptr;
    KESTRUNE_CURL_FUNCTIONS(KESTRUNE_CURL_SLOT)
#undef KESTRUNE_CURL_SLOT
};

// Loads libcurl and runs its global initialisation, once per process. Null when either failed; then
// `error` (when given) says why, naming the library.
const CurlFunctions* LoadCurl(std::string* error = nullptr);

// The loaded table; only for code that runs after LoadCurl() succeeded (a request that was started).
inline const CurlFunctions& Curl() {
    return *LoadCurl();
}

}  // namespace Engine
