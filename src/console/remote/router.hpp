#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/remote/http_message.hpp"
#include "console/remote/request_guard.hpp"

namespace Core::Log::Remote {

// The remote console's routes: exact paths per method, each behind the guard. Every route needs the
// token except those added as public (the page itself, which the browser's first navigation cannot
// send a header with and which holds nothing of the game). Unknown paths need the token too, so that
// nothing about the server is told without it. Handlers run on the server's threads.
class Router {
  public:
    using Handler = std::function<Response(const Request&)>;

    explicit Router(RequestGuard guard) : guard_(std::move(guard)) {}

    void Get(std::string path, Handler handler, bool isPublic = false);
    void Post(std::string path, Handler handler);

    // Never throws: a handler's exception becomes a 500 whose body names no detail of it.
    Response Handle(const Request& request) const;

    const RequestGuard& Guard() const noexcept { return guard_; }

  private:
    struct Route {
        std::string method;
        std::string path;
        Handler handler;
        bool isPublic;
    };
    RequestGuard guard_;
    std::vector<Route> routes_;
};

// The string member `key` of a JSON object body, or none (with `problem` set) for a body that is
// not such an object.
std::optional<std::string> StringMember(const Request& request, const char* key, std::string& problem);

}  // namespace Core::Log::Remote
