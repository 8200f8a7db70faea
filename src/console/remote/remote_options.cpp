/*
 * Turns the command-line address or the JSON setting into RemoteConsoleOptions, and makes the
 * random token used when none is configured. Both parsers start from the defaults, replace
 * "localhost" with the loopback address and accept a host only if inet_pton can read it, so no
 * name is looked up. They fail differently: the address parser returns none with a message, the
 * setting parser throws.
 */
#include "console/remote/remote_options.hpp"

#include <fmt/format.h>
#include <sys/random.h>

#include <arpa/inet.h>
#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Core::Log::Remote {

namespace {

constexpr std::size_t kMinTokenLength = 16;
constexpr std::size_t kMaxTokenLength = 256;

// The whole text must be digits in range: "80x" stops from_chars before the end and is refused, as
// is an empty text. `port` is written only on success.
bool ParsePort(std::string_view text, int& port) {
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) return false;
    port = value;
    return true;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

std::optional<RemoteConsoleOptions> ParseRemoteConsoleAddress(std::string_view text, std::string& problem) {
    RemoteConsoleOptions options;
    std::string_view portText = text;
    if (!text.empty() && text.front() == '[') {
        // For "[::1]:8123" the bracket closes at index 4, so the host is the three characters from
        // index 1 and the port text starts at index 6.
        std::size_t close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            problem = fmt::format("\"{}\" is not [HOST]:PORT", text);
            return std::nullopt;
        }
        options.bind = std::string(text.substr(1, close - 1));
        portText = text.substr(close + 2);
    } else if (std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // Splitting at the last colon lets an unbracketed "::1:8123" work too. A bare "::1"
        // becomes host ":" and port 1, and the IP check below then refuses it.
        options.bind = std::string(text.substr(0, colon));
        portText = text.substr(colon + 1);
    }
    if (!ParsePort(portText, options.port)) {
        problem = fmt::format("\"{}\" has no port from 0 to 65535 (give [HOST:]PORT, e.g. 8123)", text);
        return std::nullopt;
    }
    if (options.bind == "localhost") options.bind = RemoteConsoleOptions::DEFAULT_BIND;
    if (!IsIpLiteral(options.bind)) {
        problem =
            fmt::format("\"{}\" is not an IP address to listen on (e.g. 127.0.0.1 or ::1)", options.bind);
        return std::nullopt;
    }
    return options;
}

RemoteConsoleOptions ParseRemoteConsoleSetting(std::string_view jsonText) {
    // With exceptions off, malformed text yields a discarded value, which is not an object, so it
    // ends in the same error as a wrong type.
    nlohmann::json object = nlohmann::json::parse(jsonText, nullptr, false);
    if (!object.is_object()) throw std::invalid_argument("setting \"remoteConsole\" must be a JSON object");
    RemoteConsoleOptions options;
    for (const auto& [key, value] : object.items()) {
        if (key == "port") {
            // The range is checked on 64 bits before narrowing to int; 4294967376 is refused here,
            // where a cut to 32 bits would have made it 80.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
                value.get<std::int64_t>() > 65535)
                throw std::invalid_argument(
                    "setting \"remoteConsole.port\" must be an integer from 0 to 65535");
            options.port = value.get<int>();
        } else if (key == "bind") {
            if (!value.is_string())
                throw std::invalid_argument("setting \"remoteConsole.bind\" must be a string");
            options.bind = value.get<std::string>();
            if (options.bind == "localhost") options.bind = RemoteConsoleOptions::DEFAULT_BIND;
            if (!IsIpLiteral(options.bind))
                throw std::invalid_argument(
                    "setting \"remoteConsole.bind\" must be an IP address to listen on (e.g. 127.0.0.1)");
        } else if (key == "token") {
            if (!value.is_string())
                throw std::invalid_argument("setting \"remoteConsole.token\" must be a string");
            options.token = value.get<std::string>();
            // An empty string is refused as well, so only leaving the key out leads to a generated
            // token.
            if (options.token.size() < kMinTokenLength || options.token.size() > kMaxTokenLength)
                throw std::invalid_argument(fmt::format(
                    "setting \"remoteConsole.token\" must be {} to {} characters long (leave it out for a "
                    "random one)",
                    kMinTokenLength, kMaxTokenLength));
            for (unsigned char c : options.token) {
                // Bytes 0x21 to 0x7e pass. The token travels in a header after "Bearer " and in
                // the page's URL, where a blank or control character could break it.
                if (c <= 0x20 || c >= 0x7f)
                    throw std::invalid_argument(
                        "setting \"remoteConsole.token\" must be printable ASCII without blanks");
            }
        } else {
            // The key is cut to 64 bytes to keep the message short.
            throw std::invalid_argument(
                fmt::format("setting \"remoteConsole\" has an unknown key \"{}\"", key.substr(0, 64)));
        }
    }
    return options;
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    unsigned char address[4];
    return inet_pton(AF_INET, std::string(host).c_str(), address) == 1 && address[0] == 127;
}

bool IsWildcardHost(std::string_view host) {
    return host == "0.0.0.0" || host == "::";
}

std::string NewToken() {
    unsigned char bytes[16];
    std::size_t got = 0;
    // getrandom may be interrupted by a signal or return fewer bytes than asked, so the loop goes
    // on from `got` until all 16 are filled.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random bytes for the remote console's token");
        }
        got += static_cast<std::size_t>(n);
    }
    std::string token;
    for (unsigned char b : bytes)
        token += fmt::format("{:02x}", b);
    return token;
}

}  // namespace Core::Log::Remote
