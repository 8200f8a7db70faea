#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core::Log::Remote {

class Subscription;

// A request as the server has read it, independent of the HTTP library, so that routing and the
// checks can be tested and fuzzed without sockets.
struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), or nullptr.
    const std::string* Header(std::string_view name) const;
    std::size_t HeaderBytes() const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this event stream (text/event-stream), written until either side ends it.
    std::shared_ptr<Subscription> stream;

    static Response Json(int status, std::string body);
    // {"error": message}
    static Response Error(int status, std::string_view message);
    // A status with an empty body: 401 and 403 say nothing more.
    static Response Empty(int status);
};

// `text` as a JSON string literal, quotes included. Bytes from 0x80 up pass through as they are; the
// page decodes the stream as UTF-8 with replacement.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace Core::Log::Remote
