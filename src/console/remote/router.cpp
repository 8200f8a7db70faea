/*
 * Finds the route for a request by exact path and method, with the guard's checks around the
 * lookup: origin and sizes before it, the token after it, because only then is it known whether
 * the route is public. Routes are kept in a plain vector without a lock, so they must all be added
 * before requests are handled.
 */
#include "console/remote/router.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/log.hpp"

namespace Core::Log::Remote {

void Router::Get(std::string path, Handler handler, bool isPublic) {
    routes_.push_back({"GET", std::move(path), std::move(handler), isPublic});
}

void Router::Post(std::string path, Handler handler) {
    routes_.push_back({"POST", std::move(path), std::move(handler), false});
}

Response Router::Handle(const Request& request) const {
    if (auto refused = guard_.CheckOrigin(request)) return *refused;
    const Route* found = nullptr;
    bool pathKnown = false;
    for (const Route& route : routes_) {
        if (route.path != request.path) continue;
        pathKnown = true;
        // HEAD is answered by the GET handler of the same path.
        if (route.method == request.method || (route.method == "GET" && request.method == "HEAD")) {
            found = &route;
            break;
        }
    }
    if (!found || !found->isPublic) {
        // A POST to the public "/" finds no route, so it gets a 401 without the token and a 405
        // with it.
        if (auto refused = guard_.CheckToken(request)) return *refused;
    }
    if (!found)
        return pathKnown ? Response::Error(405, "method not allowed") : Response::Error(404, "no such route");
    try {
        return found->handler(request);
    } catch (const std::exception& e) {
        Engine::Log::Warning(
            fmt::format("Remote console: {} {} failed: {}", request.method, request.path, e.what()));
    } catch (...) {
        Engine::Log::Warning(fmt::format("Remote console: {} {} failed", request.method, request.path));
    }
    return Response::Error(500, "the request failed; the game's log says why");
}

std::optional<std::string> StringMember(const Request& request, const char* key, std::string& problem) {
    // Parsing does not throw here: malformed JSON is simply not an object and ends in the same
    // `problem` as a missing or non-string member.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_object()) {
        auto it = body.find(key);
        if (it != body.end() && it->is_string()) return it->get<std::string>();
    }
    problem = fmt::format("the body must be a JSON object with a string \"{}\"", key);
    return std::nullopt;
}

}  // namespace Core::Log::Remote
