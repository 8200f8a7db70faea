/*
 * Finds and measures request headers, builds the common responses and writes JSON string literals.
 * Error passes its message through AppendJsonString, so quotes or line breaks in it keep the body
 * valid JSON.
 */
#include "console/remote/http_message.hpp"

#include <nlohmann/json.hpp>

#include <strings.h>

namespace Core::Log::Remote {

const std::string* Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // Equal sizes are checked first, so the comparison stays inside both texts and the view
        // needs no terminating zero.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
            return &value;
    }
    return nullptr;
}

std::size_t Request::HeaderBytes() const {
    std::size_t bytes = 0;
    // "Host" with the value "abc" counts 4 + 3 + 4 = 11 bytes.
    for (const auto& [key, value] : headers)
        bytes += key.size() + value.size() + 4;  // ": " and the line break
    return bytes;
}

Response Response::Json(int status, std::string body) {
    Response response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

Response Response::Error(int status, std::string_view message) {
    std::string body = "{\"error\":";
    AppendJsonString(body, message);
    body += '}';
    return Json(status, std::move(body));
}

Response Response::Empty(int status) {
    Response response;
    response.status = status;
    response.contentType = "text/plain";
    return response;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Start of the run not copied yet. Plain bytes are appended as whole runs, when an escape or
    // the end of the text is reached.
    std::size_t plain = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        auto c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, k - plain);
        plain = k + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    out.append(text, plain);
    out += '"';
}

}  // namespace Core::Log::Remote
