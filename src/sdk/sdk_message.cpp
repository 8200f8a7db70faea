#include "sdk/sdk_message.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace Core::SDK {

namespace {

using Json = nlohmann::ordered_json;

std::string Compact(const Json& message) {
    // Texts from outside need not be valid UTF-8; bad bytes become U+FFFD instead of failing the message.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The members of the server's answer that the message needs, in the order they are checked.
constexpr std::array<const char*, 8> kConfigMembers = {
    "versionCode",      "qNumber",      "qLink",          "eventFreeStartTime",
    "eventFreeEndTime", "isCheckCheat", "maxVersionCode", "isDownloadFromKsrnSaveServer"};
using ConfigValues = std::array<std::optional<Json>, kConfigMembers.size()>;

// Reads the answer keeping only the top-level members in kConfigMembers (the last of a repeated key
// wins, as in a parsed object); everything else is scanned and dropped, so the cost is linear in the
// body and nothing is stored for the members a server adds.
class ConfigSax {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool v) { return Value(Json(v)); }
    bool number_integer(number_integer_t v) { return Value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Value(Json(v)); }
    bool string(string_t& v) { return Value(Json(std::move(v))); }
    bool binary(binary_t&) { return Value(Json::binary({})); }
    bool start_object(std::size_t) { return Start(Json::object()); }
    bool start_array(std::size_t) { return Start(Json::array()); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool key(string_t& name) {
        if (depth_ == 1) {
            auto it = std::find_if(kConfigMembers.begin(), kConfigMembers.end(),
                                   [&](const char* k) { return name == k; });
            wanted_ = it == kConfigMembers.end() ? -1 : static_cast<int>(it - kConfigMembers.begin());
        }
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        error = e.what();
        if (auto close = error.find("] "); close != std::string::npos) error.erase(0, close + 2);
        return false;
    }

    const char* rootType = nullptr;  // what the top level is
    ConfigValues values;
    std::string error;  // empty unless the answer is malformed

  private:
    bool Value(Json v) {
        if (depth_ == 0) rootType = v.type_name();
        if (depth_ == 1 && wanted_ >= 0) values[wanted_] = std::move(v);
        return true;
    }
    // A compound member is only ever wrong for the message: its type is all that is kept.
    bool Start(Json empty) {
        if (depth_ == 0) rootType = empty.type_name();
        if (depth_ == 1 && wanted_ >= 0) values[wanted_] = std::move(empty);
        ++depth_;
        return true;
    }
    bool End() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    int wanted_ = -1;
};

const Json& Member(const ConfigValues& values, std::size_t index) {
    if (!values[index])
        throw RemoteConfigError(fmt::format("the member \"{}\" is missing", kConfigMembers[index]));
    return *values[index];
}

// The text form: a string as it is, a number as its decimal text.
std::string TextForm(const ConfigValues& values, std::size_t index) {
    const Json& value = Member(values, index);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    throw RemoteConfigError(fmt::format("the member \"{}\" must be a string or a number, got {}",
                                        kConfigMembers[index], value.type_name()));
}

long long Integer(const ConfigValues& values, std::size_t index) {
    const Json& value = Member(values, index);
    const char* key = kConfigMembers[index];
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<unsigned long long>() >
                static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            throw RemoteConfigError(fmt::format("the member \"{}\" is out of range", key));
        }
        return value.get<long long>();
    }
    throw RemoteConfigError(fmt::format("the member \"{}\" must be an integer, got {}", key,
                                        value.is_number() ? "a fraction" : value.type_name()));
}

bool Boolean(const ConfigValues& values, std::size_t index) {
    const Json& value = Member(values, index);
    if (!value.is_boolean()) {
        throw RemoteConfigError(fmt::format("the member \"{}\" must be a boolean, got {}",
                                            kConfigMembers[index], value.type_name()));
    }
    return value.get<bool>();
}

std::string RemoteConfig(const std::string& versionCode, const std::string& qNumber, const std::string& qLink,
                         long long eventFreeStartTime, long long eventFreeEndTime, bool isCheckCheat,
                         const std::string& maxVersionCode, bool isDownloadFromKsrnSaveServer) {
    Json message;
    message["msgId"] = SdkMessage::REMOTE_CONFIG;
    message["versionCode"] = versionCode;
    message["qNumber"] = qNumber;
    message["qLink"] = qLink;
    message["eventFreeStartTime"] = eventFreeStartTime;
    message["eventFreeEndTime"] = eventFreeEndTime;
    message["isCheckCheat"] = isCheckCheat;
    message["maxVersionCode"] = maxVersionCode;
    // Fixed at 1 for both sources; a value in the server's answer has no effect on it.
    message["swtich"] = 1;
    message["isDownloadFromKsrnSaveServer"] = isDownloadFromKsrnSaveServer;
    return Compact(message);
}

}  // namespace

std::string SdkMessage::LoginSuccess(const std::string& userId, const std::string& nickname) {
    Json message;
    message["msgId"] = LOGIN_SUCCESS;
    message["objectId"] = userId;
    message["base64ObjectId"] = userId;
    message["nickname"] = nickname;
    return Compact(message);
}

std::string SdkMessage::RewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                     int code, const std::string& msg) {
    // The text follows these assignments, not the parameters, so the name comes before the amount.
    // RewardVerify(true, 0, "AdTurntable", 0, "") gives
    // {"msgId":102,"rewardVerify":true,"rewardName":"AdTurntable","rewardAmount":0,"code":0,"msg":""}.
    Json message;
    message["msgId"] = REWARD_VERIFY;
    message["rewardVerify"] = rewardVerify;
    message["rewardName"] = rewardName;
    message["rewardAmount"] = rewardAmount;
    message["code"] = code;
    message["msg"] = msg;
    return Compact(message);
}

std::string SdkMessage::RemoteConfigDefaults(const std::string& qNumber, const std::string& qLink) {
    // The first true is isCheckCheat, the last isDownloadFromKsrnSaveServer.
    return RemoteConfig(DEFAULT_VERSION_CODE, qNumber, qLink, DEFAULT_EVENT_FREE_START_TIME,
                        DEFAULT_EVENT_FREE_END_TIME, true, DEFAULT_MAX_VERSION_CODE, true);
}

std::string SdkMessage::RemoteConfigFromServer(std::string_view body) {
    ConfigSax sax;
    // Syntax errors and numbers too large for a double ("1e999") alike.
    if (!Json::sax_parse(body.begin(), body.end(), &sax) || !sax.error.empty())
        throw RemoteConfigError("the answer is not JSON: " + sax.error);
    if (std::string_view(sax.rootType) != "object")
        throw RemoteConfigError(fmt::format("the answer must be a JSON object, got {}", sax.rootType));
    const ConfigValues& v = sax.values;
    // Read in this order, so the first bad member is the one reported.
    std::string versionCode = TextForm(v, 0);
    std::string qNumber = TextForm(v, 1);
    std::string qLink = TextForm(v, 2);
    long long start = Integer(v, 3);
    long long end = Integer(v, 4);
    bool isCheckCheat = Boolean(v, 5);
    std::string maxVersionCode = TextForm(v, 6);
    bool fromSaveServer = Boolean(v, 7);
    return RemoteConfig(versionCode, qNumber, qLink, start, end, isCheckCheat, maxVersionCode,
                        fromSaveServer);
}

std::string SdkMessage::LoginFailed() {
    Json message;
    message["msgId"] = LOGIN_FAILED;
    return Compact(message);
}

}  // namespace Core::SDK
