/*
 * Turns the settings' "sdkStandIn" text into a StandInSettings value. Current takes the override
 * text if one is set, else the application's, and hands it to Parse, which starts from the
 * defaults and overwrites one field per recognised key. A wrong kind of value ends the parse
 * through Fail, while an unrecognised key is only collected in unknownKeys. Current turns both
 * outcomes into log warnings and still returns usable settings. The override and the last reported
 * text are function-local statics, so they last for the whole process.
 */
#include "sdk/stand_in_settings.hpp"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/log.hpp"
#include "engine/application.hpp"

namespace Sdk {

namespace {

// Map-backed: an ordered tree finds each key by a linear search, quadratic in a large setting.
using Json = nlohmann::json;

// Names the member and the expected kind; the value itself is not quoted, as in every settings error.
[[noreturn]] void Fail(const std::string& path, const std::string& expected, const Json& got) {
    // type_name() gives the JSON kind and not the value, so a login.delay of 90 reads
    // "sdkStandIn.login.delay must be a number of seconds from 0 to 60, got a number".
    throw std::invalid_argument(
        fmt::format("sdkStandIn.{} must be {}, got a {}", path, expected, got.type_name()));
}

const Json& Object(const Json& value, const std::string& path) {
    if (!value.is_object()) Fail(path, "an object", value);
    return value;
}

std::string String(const Json& value, const std::string& path) {
    if (!value.is_string()) Fail(path, "a string", value);
    return value.get<std::string>();
}

int Int(const Json& value, const std::string& path) {
    // The range is tested on the long long because get<int>() converts without a check: 3000000000
    // is refused here. A literal such as 3.0 is a float to the parser and is refused too.
    if (!value.is_number_integer() || value.get<long long>() < INT32_MIN ||
        value.get<long long>() > INT32_MAX) {
        Fail(path, "an integer", value);
    }
    return value.get<int>();
}

double Seconds(const Json& value, const std::string& path) {
    // The kind is tested first: get<double>() on a string would throw the library's own exception,
    // which Current does not catch.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
        value.get<double>() > 60) {
        Fail(path, "a number of seconds from 0 to 60", value);
    }
    return value.get<double>();
}

// Reads "success"/"failure"-like choices: true for `yes`, false for `no`.
bool Choice(const Json& value, const std::string& path, const char* yes, const char* no) {
    // A value that is not a string becomes empty text, matches neither choice and so reaches Fail,
    // which reports the kind it really had.
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    if (text == yes) return true;
    if (text == no) return false;
    Fail(path, fmt::format("\"{}\" or \"{}\"", yes, no), value);
}

// `user` comes by value as the starting point, so a key that is absent keeps what the caller
// passed. A "signedInUser" with only "userId" therefore ends up with an empty nickname.
StandInSettings::User ReadUser(const Json& value, const std::string& path, StandInSettings::User user,
                               std::vector<std::string>& unknown) {
    for (const auto& [key, member] : Object(value, path).items()) {
        if (key == "userId")
            user.userId = String(member, path + ".userId");
        else if (key == "nickname")
            user.nickname = String(member, path + ".nickname");
        else
            unknown.push_back(path + "." + key);
    }
    return user;
}

}  // namespace

StandInSettings StandInSettings::Parse(std::string_view text) {
    StandInSettings s;
    // Without this return the JSON parser would reject empty text as malformed.
    if (text.empty()) return s;
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Rethrown as std::invalid_argument because that is the one type Current catches;
        // malformed text and a bad member then take the same way out.
        throw std::invalid_argument(std::string("sdkStandIn is not JSON: ") + e.what());
    }
    for (const auto& [section, value] : Object(root, "").items()) {
        if (section == "screens") {
            std::string screens = value.is_string() ? value.get<std::string>() : std::string();
            if (screens == "auto")
                s.screens = Screens::Auto;
            else if (screens == "always")
                s.screens = Screens::Always;
            else if (screens == "never")
                s.screens = Screens::Never;
            else
                Fail(section, "\"auto\", \"always\" or \"never\"", value);
            // Skips the loop below, which demands an object and would refuse this string.
            continue;
        }
        if (section == "signedInUser") {
            s.signedInUser = ReadUser(value, section, {}, s.unknownKeys);
            continue;
        }
        // Tested before Object is called, so an unknown section may hold a value of any kind and
        // is reported once by its own name, without its members.
        if (section != "init" && section != "login" && section != "ad") {
            s.unknownKeys.push_back(section);
            continue;
        }
        for (const auto& [key, member] : Object(value, section).items()) {
            // The dotted form, such as "login.delay", serves both the error messages and
            // unknownKeys.
            const std::string path = section + "." + key;
            if (section == "init" && key == "result")
                s.initSucceeds = Choice(member, path, "success", "failure");
            else if (section == "init" && key == "code")
                s.initCode = Int(member, path);
            else if (section == "init" && key == "message")
                s.initMessage = String(member, path);
            else if (section == "login" && key == "result")
                s.loginSucceeds = Choice(member, path, "success", "failure");
            else if (section == "login" && key == "userId")
                s.loginUser.userId = String(member, path);
            else if (section == "login" && key == "nickname")
                s.loginUser.nickname = String(member, path);
            else if (section == "login" && key == "code")
                s.loginCode = Int(member, path);
            else if (section == "login" && key == "message")
                s.loginMessage = String(member, path);
            else if (section == "login" && key == "delay")
                s.loginDelay = Seconds(member, path);
            else if (section == "login" && key == "startError")
                s.loginStartError = String(member, path);
            else if (section == "ad" && key == "load")
                s.adLoads = Choice(member, path, "success", "error");
            else if (section == "ad" && key == "code")
                s.adCode = Int(member, path);
            else if (section == "ad" && key == "message")
                s.adMessage = String(member, path);
            else if (section == "ad" && key == "reward") {
                std::string reward = member.is_string() ? member.get<std::string>() : std::string();
                if (reward == "valid")
                    s.adReward = Reward::Valid;
                else if (reward == "invalid")
                    s.adReward = Reward::Invalid;
                else if (reward == "skip")
                    s.adReward = Reward::Skip;
                else
                    Fail(path, "\"valid\", \"invalid\" or \"skip\"", member);
            } else if (section == "ad" && key == "countdown")
                s.adCountdown = Seconds(member, path);
            else
                s.unknownKeys.push_back(path);
        }
    }
    return s;
}

bool StandInSettings::ShowScreens() const {
    // Auto is resolved on each call and not while parsing, so a parsed value does not freeze the
    // answer.
    if (screens == Screens::Auto) return !Engine::Application::IsHeadless();
    return screens == Screens::Always;
}

namespace {
std::optional<std::string>& Overridden() {
    static std::optional<std::string> text;
    return text;
}
}  // namespace

void StandInSettings::Override(std::optional<std::string> text) {
    // Nothing is parsed here. A bad text shows up at the next call of Current, which reads this
    // value anew each time.
    Overridden() = std::move(text);
}

StandInSettings StandInSettings::Current() {
    const std::string& text = Overridden() ? *Overridden() : Engine::Application::GetSettings().sdkStandIn;
    // Reported once per distinct text, so a bad setting does not flood the log on every login.
    static std::string reported;
    try {
        StandInSettings s = Parse(text);
        // Unknown keys do not spoil the rest: the values that were read are still returned. Only
        // the last reported text is remembered for the comparison.
        if (!s.unknownKeys.empty() && reported != text) {
            reported = text;
            for (const auto& key : s.unknownKeys)
                Engine::Log::Warning(fmt::format("Settings: unknown key \"sdkStandIn.{}\"", key));
        }
        return s;
    } catch (const std::invalid_argument& e) {
        if (reported != text) {
            reported = text;
            Engine::Log::Warning(fmt::format("Settings: {}; the SDK stand-ins use their defaults", e.what()));
        }
        // One bad member discards the whole object, including the members read before it, so
        // callers get plain defaults and not a mixture.
        return {};
    }
}

}  // namespace Sdk
