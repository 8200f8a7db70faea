/*
 * Decides whether a request may go on, in two steps that the router calls separately. CheckOrigin
 * looks at sizes, then at Host and Origin, which both end in HostAllowed, since an Origin is
 * judged by the host and port after its scheme. CheckToken looks only at the Authorization header.
 * Each returns the refusal to send, or none to continue, and neither changes any state, so the
 * guard holds nothing but the address, port and token it was built with.
 */
#include "console/remote/request_guard.hpp"

#include <arpa/inet.h>
#include <strings.h>

#include <charconv>

#include "console/remote/remote_options.hpp"

namespace Core::Log::Remote {

namespace {

// "host:port", "[v6]:port" or a host without a port: the host (brackets removed) and the port (-1
// when absent, -2 when malformed).
std::pair<std::string_view, int> SplitHostPort(std::string_view text) {
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        if (close == std::string_view::npos) return {{}, -2};
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return {{}, -2};
            port = rest.substr(1);
        }
    } else if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) return {{}, -2};  // a bare IPv6 address
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // A null data pointer means that no colon was seen. "localhost:" gives an empty but non-null
    // view instead, fails to parse as a number and counts as malformed.
    if (port.data() == nullptr) return {host, -1};
    int value = -1;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535)
        return {host, -2};
    return {host, value};
}

bool IsIpLiteral(std::string_view host) {
    std::string text(host);
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because strncasecmp reads a.size() characters from both views,
    // which need not end in a zero.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Every byte of the longer text is looked at whatever the contents.
    std::size_t length = a.size() > b.size() ? a.size() : b.size();
    // Different lengths set a bit that the OR below can never clear, so "ab" and "abc" differ even
    // before the loop, which still runs three times.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t k = 0; k < length; ++k) {
        unsigned char x = k < a.size() ? static_cast<unsigned char>(a[k]) : 0;
        unsigned char y = k < b.size() ? static_cast<unsigned char>(b[k]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

RequestGuard::RequestGuard(std::string bind, int port, std::string token)
    : bind_(std::move(bind)), port_(port), token_(std::move(token)) {}

bool RequestGuard::HostAllowed(std::string_view hostHeader) const {
    auto [host, port] = SplitHostPort(hostHeader);
    if (port == -2 || host.empty()) return false;
    if (port != -1 && port != port_) return false;
    if (EqualsNoCase(host, "localhost") || host == bind_) return true;
    // Listening on every address: any address of the machine, but never a DNS name, which is what a
    // rebinding attack needs.
    if (IsWildcardHost(bind_)) return IsIpLiteral(host);
    // On loopback the other loopback spellings name the same server.
    return IsLoopbackHost(bind_) && IsLoopbackHost(host) && IsIpLiteral(host);
}

bool RequestGuard::OriginAllowed(std::string_view origin) const {
    constexpr std::string_view scheme = "http://";
    // Something must follow the scheme, and the scheme must be plain http. The "null" that
    // browsers send for an opaque origin is too short and is refused.
    if (origin.size() <= scheme.size() || !EqualsNoCase(origin.substr(0, scheme.size()), scheme))
        return false;
    std::string_view authority = origin.substr(scheme.size());
    if (authority.find('/') != std::string_view::npos) return false;
    return HostAllowed(authority);
}

bool RequestGuard::TokenMatches(std::string_view presented) const {
    // Without the first test an empty configured token would equal an empty presented one.
    return !token_.empty() && ConstantTimeEquals(presented, token_);
}

std::optional<Response> RequestGuard::CheckOrigin(const Request& request) const {
    if (request.HeaderBytes() > MAX_HEADER_BYTES) return Response::Empty(431);
    if (request.body.size() > MAX_BODY_BYTES) return Response::Empty(413);
    const std::string* host = request.Header("Host");
    if (!host || !HostAllowed(*host)) return Response::Empty(403);
    // A missing Origin is accepted, since browsers leave it out of many plain GETs and other
    // clients seldom send it; a present one must match.
    if (const std::string* origin = request.Header("Origin"); origin && !OriginAllowed(*origin))
        return Response::Empty(403);
    return std::nullopt;
}

std::optional<Response> RequestGuard::CheckToken(const Request& request) const {
    const std::string* authorization = request.Header("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    // The scheme word is matched in any case but the token exactly. The size test makes sure that
    // at least one character follows the blank.
    if (authorization && authorization->size() > bearer.size() &&
        EqualsNoCase(std::string_view(*authorization).substr(0, bearer.size()), bearer) &&
        TokenMatches(std::string_view(*authorization).substr(bearer.size())))
        return std::nullopt;
    Response refused = Response::Empty(401);
    // HTTP requires a 401 to name the scheme the client should use.
    refused.headers.emplace_back("WWW-Authenticate", "Bearer");
    return refused;
}

}  // namespace Core::Log::Remote
