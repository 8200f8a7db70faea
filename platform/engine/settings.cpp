/*
 * Turns JSON settings text into a Settings object and rejects bad input with a SettingsError that
 * starts with the source's name. Load reads a file and hands its text to Parse, which checks types
 * and the identifier. ApplyEnvironment changes an existing object, so it has to come after them to
 * override the two secrets.
 */
#include "engine/settings.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t byte) {
    // nlohmann reports the 1-based byte offset of the character it stopped at.
    std::size_t line = 1, column = 1;
    // Byte 0 would wrap around when 1 is subtracted, and an error at the end of input can point
    // past the text; both are clamped.
    std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

void ReadString(const Json& value, std::string_view key, std::string_view source, std::string& out) {
    // Checked before converting, so the error can name the setting and its source; out is
    // untouched on failure.
    if (!value.is_string()) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be a string, got {}", source, key, value.type_name()));
    }
    out = value.get<std::string>();
}

void ReadInt(const Json& value, std::string_view key, std::string_view source, int& out) {
    // A number written with a fraction is refused even when whole: 8080 passes, 8080.0 does not.
    if (!value.is_number_integer()) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be an integer, got {}", source, key, value.type_name()));
    }
    out = value.get<int>();
}

}  // namespace

Settings Settings::Parse(std::string_view text, std::string_view source) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        auto [line, column] = LineAndColumn(text, e.byte);
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
        if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        throw SettingsError(fmt::format("{}:{}:{}: malformed JSON: {}", source, line, column, what));
    }
    // Text such as [] is valid JSON but has no named settings.
    if (!root.is_object()) {
        throw SettingsError(
            fmt::format("{}: the settings must be a JSON object, got {}", source, root.type_name()));
    }

    Settings s;
    std::string aes, hmac;
    // Settings missing from the text keep their defaults, and unrecognised keys are collected
    // instead of failing the parse.
    for (const auto& [key, value] : root.items()) {
        if (key == "productName")
            ReadString(value, key, source, s.productName);
        else if (key == "identifier")
            ReadString(value, key, source, s.identifier);
        else if (key == "version")
            ReadString(value, key, source, s.version);
        else if (key == "gameId")
            ReadString(value, key, source, s.gameId);
        else if (key == "configServer")
            ReadString(value, key, source, s.configServer);
        else if (key == "configServerPort")
            ReadInt(value, key, source, s.configServerPort);
        else if (key == "adAppId")
            ReadString(value, key, source, s.adAppId);
        else if (key == "adPlacementId")
            ReadString(value, key, source, s.adPlacementId);
        else if (key == "adMediationConfig")
            ReadString(value, key, source, s.adMediationConfig);
        else if (key == "crashAppId")
            ReadString(value, key, source, s.crashAppId);
        else if (key == "crashChannel")
            ReadString(value, key, source, s.crashChannel);
        else if (key == "qNumber")
            ReadString(value, key, source, s.qNumber);
        else if (key == "qLink")
            ReadString(value, key, source, s.qLink);
        else if (key == "aesPassword")
            ReadString(value, key, source, aes);
        else if (key == "hmacKey")
            ReadString(value, key, source, hmac);
        else
            s.unknownKeys.push_back(key);
    }
    // Tested after the loop so that an identifier absent from the text is checked too.
    if (s.identifier.empty() || s.identifier.find('/') != std::string::npos || s.identifier == "." ||
        s.identifier == "..") {
        // The identifier names the data folders, so it must be one plain path component.
        throw SettingsError(
            fmt::format("{}: setting \"identifier\" must be a non-empty name without '/'", source));
    }
    s.aesPassword = Secret(std::move(aes));
    s.hmacKey = Secret(std::move(hmac));
    return s;
}

Settings Settings::Load(const std::filesystem::path& file) {
    // Binary mode leaves line endings alone, so the parser's byte offsets match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(fmt::format("{}: settings file cannot be read", file.string()));
    std::ostringstream text;
    // An empty file leaves the text empty, which Parse then reports as malformed JSON.
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

void Settings::ApplyEnvironment() {
    // An unset or empty variable keeps the value already held.
    if (const char* v = std::getenv("KESTRUNE_AES_PASSWORD"); v && *v) aesPassword = Secret(v);
    if (const char* v = std::getenv("KESTRUNE_HMAC_KEY"); v && *v) hmacKey = Secret(v);
}

}  // namespace Engine
