#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A secret setting (a password, a key). It has no text form and no stream output, so it cannot end up in
// a log line by accident; Reveal() is the one way to the value.
class Secret {
  public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}
    const std::string& Reveal() const noexcept { return value_; }
    bool Empty() const noexcept { return value_.empty(); }

  private:
    std::string value_;
};

class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The deployment settings of a game: read from a JSON settings file, secrets also from the environment
// (KESTRUNE_AES_PASSWORD, KESTRUNE_HMAC_KEY), which wins over the file.
struct Settings {
    static constexpr std::size_t kMaxIdentifierLength = 128;
    static constexpr std::uint64_t kMaxFileSize = 1u << 20;  // a settings file is a few hundred bytes

    std::string productName = "Kestrune";
    std::string identifier = "com.kestrune.game";
    std::string version = "1.0.0";
    std::string gameId;                         // game-box SDK game id
    std::string configServer;                   // remote configuration server host
    int configServerPort = 9902;                // 1 to 65535
    std::uint64_t httpMaxBodySize = 32u << 20;  // largest HTTP response body kept in memory, bytes
    // Bytes a remote keeps waiting in each direction: received and not yet handed to the scripts, and
    // handed to Send and not yet written to the socket.
    std::uint64_t remoteMaxPendingBytes = 8u << 20;
    std::uint64_t soundMemoryBudget = 256u << 20;  // decoded sound all clips together may hold, bytes
    std::string adAppId;                           // advertising application id
    std::string adPlacementId;                     // reward-video placement id
    std::string adMediationConfig;                 // advertising mediation configuration text
    std::string crashAppId;                        // crash-reporting application id
    std::string crashChannel;                      // crash-reporting channel
    std::string crashEndpoint;                     // URL crash reports are also POSTed to; empty: file only
    std::string sdkStandIn;  // the desktop SDK stand-ins' behaviour: a JSON object's text
    std::string qNumber;     // community group number
    std::string qLink;       // community group link
    Secret aesPassword;      // AesUtil default password
    Secret hmacKey;          // Sha256Util HMAC key
    std::string audio;       // audio backend: "auto", "openal" or "null"; empty: by run mode
    // The remote console's address and token (development builds): a JSON object's text.
    std::string remoteConsole;
    // The window's (headless: the screen's) size in pixels, 0 for the default, and which side is the
    // longer: "portrait", "landscape", or empty for the size as it is.
    int screenWidth = 0, screenHeight = 0;
    std::string orientation;

    // Keys present in the file that no setting knows, in file order.
    std::vector<std::string> unknownKeys;

    // Parses a settings text; `source` names it in errors. Throws SettingsError for malformed JSON
    // ("<source>:<line>:<column>: ..." and the setting being read), a value of the wrong type or out of
    // range, or a top level that is not an object. No message quotes a value.
    static Settings Parse(std::string_view text, std::string_view source);
    // Reads and parses a settings file; a missing or unreadable file, one that is not a regular file or
    // one larger than kMaxFileSize is a SettingsError naming it.
    static Settings Load(const std::filesystem::path& file);
    // Overrides the secrets from the environment where set.
    void ApplyEnvironment();

    // Every key a settings file may hold, in the order the README lists them.
    static const std::vector<std::string_view>& Keys();
    // The known key closest to an unknown `key` (a typo of it: a few letters off, or another case),
    // or empty when none is close.
    static std::string_view NearestKey(std::string_view key);
};

}  // namespace Engine
