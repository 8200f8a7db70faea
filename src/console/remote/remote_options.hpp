#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Core::Log::Remote {

// Where the remote console listens and the token every request must carry.
struct RemoteConsoleOptions {
    static constexpr const char* DEFAULT_BIND = "127.0.0.1";

    std::string bind = DEFAULT_BIND;
    int port = 0;       // 0: the system picks a free port
    std::string token;  // empty: 128 random bits made for this run
};

// "[HOST:]PORT" as given to --remote-console ("8123", "127.0.0.1:8123", "[::1]:8123"). None, with
// `problem` saying what is wrong, for anything else.
std::optional<RemoteConsoleOptions> ParseRemoteConsoleAddress(std::string_view text, std::string& problem);

// The "remoteConsole" setting's JSON object: {"port": N, "bind": "127.0.0.1", "token": "..."}, every key
// optional. Throws std::invalid_argument naming the key for a wrong type, a port out of range, an
// unknown key or a token too short to guard anything. The token's text is never quoted back.
RemoteConsoleOptions ParseRemoteConsoleSetting(std::string_view jsonText);

// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);
// "0.0.0.0" and "::": every address of the machine.
bool IsWildcardHost(std::string_view host);

// 32 hexadecimal digits of 128 bits from the system's random source.
std::string NewToken();

}  // namespace Core::Log::Remote
