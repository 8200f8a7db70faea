#pragma once

#include <string>

namespace Engine {

// The status line form of an HTTP error for a response code, e.g. "HTTP/1.1 404 Not Found". `httpVersion`
// is libcurl's CURL_HTTP_VERSION_* value of the response.
std::string WebStatusText(long httpVersion, long code);

}  // namespace Engine
