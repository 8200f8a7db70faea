#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/remote/http_message.hpp"

namespace Core::Log::Remote {

// The checks every request passes before any route sees it. A remote console runs commands in the
// game, so it is guarded like a remote shell: the token on every request that reads or changes the
// game, and a Host and an Origin of this server's own, so that a page from elsewhere (or a DNS name
// rebound to this machine) cannot reach it through someone's browser.
class RequestGuard {
  public:
    static constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
    static constexpr std::size_t MAX_HEADER_BYTES = 8 * 1024;

    // `bind` is the address listened on, `port` the port actually bound.
    RequestGuard(std::string bind, int port, std::string token);

    // 403 for a Host or Origin not this server's, 413/431 for a body or headers too large; none
    // when the request may go on to routing.
    std::optional<Response> CheckOrigin(const Request& request) const;
    // 401 unless an "Authorization: Bearer <token>" header carries the token (compared in constant time).
    std::optional<Response> CheckToken(const Request& request) const;

    bool HostAllowed(std::string_view host) const;
    bool OriginAllowed(std::string_view origin) const;
    bool TokenMatches(std::string_view presented) const;

    const std::string& Token() const noexcept { return token_; }
    int Port() const noexcept { return port_; }

  private:
    std::string bind_;
    int port_;
    std::string token_;
};

// `a` and `b` equal, in a time that depends on their lengths only, not on where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Core::Log::Remote
