#pragma once

#include <map>
#include <optional>
#include <string>

#include "net/http_completed_action.hpp"
#include "web/web_form.hpp"

namespace Core {

// Entry points for one-shot HTTP requests: each creates a task, adds `callback` and sends. The caller need
// not keep anything; the callback gets (res, data, url) once, on the main thread. Failures — bad URLs
// included — arrive only through the callback. A running engine runtime is required.
class HttpUtil {
  public:
    HttpUtil() = delete;

    static void Get(const std::string& url, const HttpCompletedAction& callback);
    // The text's bytes as the body, "Content-Type" "application/json".
    static void Post(const std::string& url, const std::string& text, const HttpCompletedAction& callback);
    // URL-encoded form fields.
    static void Post(const std::string& url, const std::map<std::string, std::string>& form,
                     const HttpCompletedAction& callback);
    // A multipart form.
    static void Post(const std::string& url, const Engine::WebForm& form,
                     const HttpCompletedAction& callback);

    // The first IPv4 address, as text, among the addresses the local host name resolves to; none when
    // there is no such address (or the name does not resolve).
    static std::optional<std::string> GetLocalIp();
};

}  // namespace Core
