/*
 * Turns JSON text into a checked Settings object. Load reads the file and hands its text to Parse,
 * which builds a tree through a SAX handler that also notes the top-level keys, then walks those
 * keys in file order and stores each value through a type-checking reader. Faults in the text or
 * its values surface as SettingsError, while unknown keys are only collected. ApplyEnvironment is
 * a separate step, to be run on the finished object so that its secrets replace those from the
 * file.
 */
#include "base/settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#include "base/file_util.hpp"

namespace Engine {

namespace {

// A map-backed tree: an ordered one finds each key by a linear search, so a file of many keys took
// seconds to read. The order of the top level, which messages follow, is kept by the reader below.
using Json = nlohmann::json;

std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t byte) {
    // nlohmann reports the 1-based byte offset of the character it stopped at.
    std::size_t line = 1, column = 1;
    // Byte 0 must not wrap around in the subtraction, and an offset past the end of the text is
    // held to its size.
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

// Builds the tree like the library's own parser and remembers which top-level key was being read, so
// that a syntax error can name the setting. The library's error text quotes the input near the error
// ("last read: ..."), which may be a secret's value; only its fixed description is kept.
class SettingsSax : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    // With false the base class does not throw on a parse error; the failure is kept in the fields
    // below for Parse to report.
    explicit SettingsSax(Json& root) : json_sax_dom_parser(root, false) {}

    // The parser is a template over the handler's type, so these non-virtual methods hide the
    // base's. Each must still forward to the base, which builds the tree.
    bool start_object(std::size_t elements) {
        ++depth;
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --depth;
        return json_sax_dom_parser::end_object();
    }
    // Arrays count towards the depth too, so the keys of an object inside a top-level array sit at
    // depth 2 and are not taken for settings.
    bool start_array(std::size_t elements) {
        ++depth;
        return json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --depth;
        return json_sax_dom_parser::end_array();
    }
    bool key(string_t& name) {
        // Depth 1 is directly inside the outermost object. Nested keys leave currentKey as it is,
        // so an error within "screen" is reported near "screen", not near "width".
        if (depth == 1) {
            currentKey = name;
            topLevelKeys.push_back(name);
        }
        return json_sax_dom_parser::key(name);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        failed = true;
        errorByte = position;
        // Copied before trimming. The part up to the first ": " goes because Parse prints the
        // position itself, and the tail goes from the quoted input onwards.
        description = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ... - <what>;
        // last read: '<input>'; expected ..."
        if (auto colon = description.find(": "); colon != std::string::npos) description.erase(0, colon + 2);
        if (auto quote = description.find("; last read:"); quote != std::string::npos)
            description.erase(quote);
        // Returning false makes the parser stop at this first error.
        return false;
    }

    int depth = 0;
    std::string currentKey;
    std::vector<std::string> topLevelKeys;  // in the file's order, repeats included
    bool failed = false;
    std::size_t errorByte = 0;
    std::string description;
};

// A key as it may appear in a message: bounded, control characters shown as '?'.
std::string KeyForMessage(std::string_view key) {
    std::string out;
    // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative numbers where char is
    // signed, which would turn them into '?'.
    for (char c : key.substr(0, 64))
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (key.size() > 64) out += "...";
    return out;
}

// Fills `out` only when the type fits; otherwise the message names the JSON type, such as
// "number", in place of the value.
void ReadString(const Json& value, std::string_view key, std::string_view source, std::string& out) {
    if (!value.is_string()) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be a string, got {}", source, key, value.type_name()));
    }
    out = value.get<std::string>();
}

// An integer within [min, max]; the value itself is not quoted back.
template <typename Int>
void ReadInt(const Json& value, std::string_view key, std::string_view source, Int& out, std::int64_t min,
             std::int64_t max) {
    // True for signed and unsigned integers but not for floating-point numbers, so 8080.0 is
    // refused even though it is whole.
    if (!value.is_number_integer()) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be an integer, got {}", source, key, value.type_name()));
    }
    bool inRange;
    // The library stores non-negative integers as unsigned. They are compared with max as unsigned
    // first, so 18446744073709551615 fails there instead of turning into -1 in the signed
    // comparison. This relies on max not being negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        inRange = v <= static_cast<std::uint64_t>(max) && static_cast<std::int64_t>(v) >= min;
    } else {
        const auto v = value.get<std::int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be an integer from {} to {}", source, key, min, max));
    }
    // The range check has made the 64-bit read lossless; the cast to Int is lossless as long as
    // the caller's bounds fit that type.
    out = static_cast<Int>(value.get<std::int64_t>());
}

// The identifier names the data folders: one plain path component of safe characters.
bool ValidIdentifier(std::string_view id) {
    // "." and ".." need their own test because the loop below accepts dots. Path separators are
    // refused by the loop.
    if (id.empty() || id.size() > Settings::kMaxIdentifierLength || id == "." || id == "..") return false;
    // Taken as unsigned char because std::isalnum is undefined for negative values other than EOF.
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// An object setting kept as its compact JSON text, read by the part that uses it.
void ReadObjectText(const Json& value, std::string_view key, std::string_view source, std::string& out) {
    if (!value.is_object()) {
        throw SettingsError(
            fmt::format("{}: setting \"{}\" must be an object, got {}", source, key, value.type_name()));
    }
    // The text is written anew from the tree, not copied from the file: spacing is lost and keys
    // come out sorted, so {"b": 1, "a": 2} becomes {"a":2,"b":1}.
    out = value.dump();
}

// "screen": {"width": W, "height": H}, either side may be left out.
void ReadScreen(const Json& value, std::string_view source, Settings& s) {
    if (!value.is_object()) {
        throw SettingsError(fmt::format(
            "{}: setting \"screen\" must be an object such as {{\"width\": 1080, \"height\": 1920}}",
            source));
    }
    // A side left out keeps its 0, the mark for the default size, but an explicit 0 is refused by
    // the lower bound of 1. Unlike an unknown top-level key, an unknown side is an error.
    for (const auto& [side, size] : value.items()) {
        if (side == "width")
            ReadInt(size, "screen.width", source, s.screenWidth, 1, 16384);
        else if (side == "height")
            ReadInt(size, "screen.height", source, s.screenHeight, 1, 16384);
        else
            throw SettingsError(
                fmt::format("{}: setting \"screen\" knows \"width\" and \"height\", not \"{}\"", source,
                            KeyForMessage(side)));
    }
}

}  // namespace

const std::vector<std::string_view>& Settings::Keys() {
    // Built once, on the first call. NearestKey searches this list, while Parse matches keys in
    // its own chain and does not consult it.
    static const std::vector<std::string_view> keys = {
        "productName",   "identifier",        "version",         "gameId",
        "configServer",  "configServerPort",  "httpMaxBodySize", "adAppId",
        "adPlacementId", "adMediationConfig", "crashAppId",      "crashChannel",
        "crashEndpoint", "sdkStandIn",        "qNumber",         "qLink",
        "aesPassword",   "hmacKey",           "audio",           "screen",
        "orientation"};
    return keys;
}

std::string_view Settings::NearestKey(std::string_view key) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Edit distance, letters compared without case.
    auto distance = [&](std::string_view a, std::string_view b) {
        // One row of the edit-distance table is enough: before its update row[j] still holds the
        // value for one letter less of `a`.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j)
            row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const std::size_t above = row[j];
                // The cheapest of dropping a letter, inserting one, or replacing one, the last
                // being free when the letters match.
                row[j] =
                    std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) != lower(b[j - 1]))});
                // Keeps the old row[j], which the next column needs as its upper-left neighbour
                // after row[j] has been overwritten.
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    std::string_view best;
    std::size_t bestDistance = 0;
    for (std::string_view known : Keys()) {
        const std::size_t d = distance(key, known);
        // The strict comparison lets the key listed earlier win a tie.
        if (best.empty() || d < bestDistance) {
            best = known;
            bestDistance = d;
        }
    }
    // A third of the key's letters may be wrong, at least one and at most three.
    const std::size_t allowed = std::clamp<std::size_t>(key.size() / 3, 1, 3);
    // For example, "verison" is 2 edits from "version" and 7 / 3 allows 2, so "version" is
    // returned; "audoi" is also 2 edits from "audio", but 5 / 3 allows only 1, so the result is
    // empty.
    return bestDistance <= allowed ? best : std::string_view();
}

Settings Settings::Parse(std::string_view text, std::string_view source) {
    Json root;
    SettingsSax sax(root);
    // The returned flag is not needed, as sax.failed carries the outcome. Text after the end of
    // the JSON value counts as an error too.
    Json::sax_parse(text.begin(), text.end(), &sax);
    if (sax.failed) {
        auto [line, column] = LineAndColumn(text, sax.errorByte);
        // Empty when the error came before any top-level key was read, as with an empty text.
        const std::string near =
            sax.currentKey.empty() ? "" : fmt::format(" near setting \"{}\"", KeyForMessage(sax.currentKey));
        throw SettingsError(
            fmt::format("{}:{}:{}: malformed JSON{}: {}", source, line, column, near, sax.description));
    }
    // Without this check a top level such as [] would pass as a file without settings, because no
    // keys were recorded for it.
    if (!root.is_object()) {
        throw SettingsError(
            fmt::format("{}: the settings must be a JSON object, got {}", source, root.type_name()));
    }

    // Settings missing from the file keep their member defaults, because the loop touches only
    // keys it finds.
    Settings s;
    // Secret gives no writable access to its text, so both are read into plain strings and wrapped
    // at the end.
    std::string aes, hmac;
    // In the file's order; a repeated key holds its last value and is read once.
    std::unordered_set<std::string_view> seen;
    for (const std::string& key : sax.topLevelKeys) {
        // The views in `seen` point into sax.topLevelKeys, which must not change during the loop.
        // An unknown key that is repeated is thereby listed once.
        if (!seen.insert(key).second) continue;
        const Json& value = root.at(key);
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
            ReadInt(value, key, source, s.configServerPort, 1, 65535);
        else if (key == "httpMaxBodySize")
            ReadInt(value, key, source, s.httpMaxBodySize, 1, std::numeric_limits<std::int32_t>::max());
        else if (key == "remoteMaxPendingBytes")
            ReadInt(value, key, source, s.remoteMaxPendingBytes, 4096, std::int64_t{1} << 30);
        else if (key == "soundMemoryBudget")
            ReadInt(value, key, source, s.soundMemoryBudget, 1 << 20,
                    std::numeric_limits<std::int64_t>::max());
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
        else if (key == "crashEndpoint")
            ReadString(value, key, source, s.crashEndpoint);
        else if (key == "sdkStandIn")
            ReadObjectText(value, key, source, s.sdkStandIn);
        else if (key == "qNumber")
            ReadString(value, key, source, s.qNumber);
        else if (key == "qLink")
            ReadString(value, key, source, s.qLink);
        else if (key == "aesPassword")
            ReadString(value, key, source, aes);
        else if (key == "hmacKey")
            ReadString(value, key, source, hmac);
        else if (key == "audio")
            ReadString(value, key, source, s.audio);
        else if (key == "remoteConsole")
            ReadObjectText(value, key, source, s.remoteConsole);
        else if (key == "screen")
            ReadScreen(value, source, s);
        else if (key == "orientation")
            ReadString(value, key, source, s.orientation);
        else
            s.unknownKeys.push_back(key);
    }
    // Checked after the loop so that it holds whether or not the file named an identifier; an
    // explicit "" is refused.
    if (!ValidIdentifier(s.identifier)) {
        throw SettingsError(fmt::format(
            "{}: setting \"identifier\" must be 1 to {} letters, digits, '.', '_' or '-' (it names the "
            "data folders), not \".\" or \"..\"",
            source, kMaxIdentifierLength));
    }
    // Compared exactly, so "OpenAL" is refused; an empty text passes and means that no choice was
    // made.
    if (!s.audio.empty() && s.audio != "auto" && s.audio != "openal" && s.audio != "null") {
        throw SettingsError(
            fmt::format("{}: setting \"audio\" must be \"auto\", \"openal\" or \"null\"", source));
    }
    if (!s.orientation.empty() && s.orientation != "portrait" && s.orientation != "landscape") {
        throw SettingsError(
            fmt::format("{}: setting \"orientation\" must be \"portrait\" or \"landscape\"", source));
    }
    // A secret the file does not hold ends up empty, which ApplyEnvironment may still fill.
    s.aesPassword = Secret(std::move(aes));
    s.hmacKey = Secret(std::move(hmac));
    return s;
}

Settings Settings::Load(const std::filesystem::path& file) {
    std::string error;
    auto text = ReadRegularFile(file, kMaxFileSize, error);
    // The path leads this message and, passed as the source, those of Parse as well.
    if (!text) throw SettingsError(fmt::format("{}: settings file cannot be read: {}", file.string(), error));
    return Parse(*text, file.string());
}

void Settings::ApplyEnvironment() {
    // A variable that is set but empty counts as not set, so it cannot blank out a secret from the
    // file.
    if (const char* v = std::getenv("KESTRUNE_AES_PASSWORD"); v && *v) aesPassword = Secret(v);
    if (const char* v = std::getenv("KESTRUNE_HMAC_KEY"); v && *v) hmacKey = Secret(v);
}

}  // namespace Engine
