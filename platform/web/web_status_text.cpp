/*
 * Composes the status line shown for an HTTP response from two lookups. WebStatusText asks
 * ReasonPhrase for the wording of the code and VersionText for the protocol name, then joins the
 * parts with single spaces. No state is kept between calls, so the result depends on the two
 * numbers alone.
 */
#include "web/web_status_text.hpp"

#include <curl/curl.h>

#include <fmt/format.h>

namespace Engine {

namespace {

// Returns a string literal, or null for a code outside the table, which includes all codes below
// 400. The caller must test for null before formatting the result.
const char* ReasonPhrase(long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 425:
            return "Too Early";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 507:
            return "Insufficient Storage";
        case 511:
            return "Network Authentication Required";
        default:
            return nullptr;
    }
}

// The default covers HTTP/1.1 itself and also values with no case here, such as
// CURL_HTTP_VERSION_NONE, so the result is never null.
const char* VersionText(long httpVersion) {
    switch (httpVersion) {
        case CURL_HTTP_VERSION_1_0:
            return "HTTP/1.0";
        case CURL_HTTP_VERSION_2_0:
            return "HTTP/2";
        case CURL_HTTP_VERSION_3:
            return "HTTP/3";
        default:
            return "HTTP/1.1";
    }
}

}  // namespace

std::string WebStatusText(long httpVersion, long code) {
    const char* reason = ReasonPhrase(code);
    // Without a phrase the line ends at the number and has no trailing space: code 418 over HTTP/2
    // gives "HTTP/2 418", while 404 gives "HTTP/2 404 Not Found".
    if (!reason) return fmt::format("{} {}", VersionText(httpVersion), code);
    return fmt::format("{} {} {}", VersionText(httpVersion), code, reason);
}

}  // namespace Engine
