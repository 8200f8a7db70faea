/*
 * Builds the JSON texts for the scripts and checks the configuration server's answer before it
 * becomes one. The builders fill an ordered_json, which keeps members in the order they are
 * assigned, and Compact turns it into text. RemoteConfigFromServer parses the body and reads its
 * members through TextForm, Integer and Boolean, which throw RemoteConfigError on a mismatch. The
 * built-in and the fetched configuration both end in RemoteConfig, so the scripts get the same
 * members from either source.
 */
#include "sdk/sdk_message.hpp"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace Core::SDK {

namespace {

using Json = nlohmann::ordered_json;

std::string Compact(const Json& message) {
    // Texts from outside need not be valid UTF-8; bad bytes become U+FFFD instead of failing the message.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& Member(const Json& root, const char* key) {
    // The caller must have checked that root is an object. The reference returned points into root
    // and is valid only while root lives.
    auto it = root.find(key);
    if (it == root.end()) throw RemoteConfigError(fmt::format("the member \"{}\" is missing", key));
    return *it;
}

// The text form: a string as it is, a number as its decimal text.
std::string TextForm(const Json& root, const char* key) {
    const Json& value = Member(root, key);
    if (value.is_string()) return value.get<std::string>();
    // The number 305 and the string "305" both give the text 305, so the server may send either
    // form.
    if (value.is_number()) return value.dump();
    throw RemoteConfigError(
        fmt::format("the member \"{}\" must be a string or a number, got {}", key, value.type_name()));
}

long long Integer(const Json& root, const char* key) {
    const Json& value = Member(root, key);
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned. 9223372036854775807 still fits a
        // long long; 9223372036854775808 would turn negative in the conversion, so it is refused.
        if (value.is_number_unsigned() &&
            value.get<unsigned long long>() >
                static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            throw RemoteConfigError(fmt::format("the member \"{}\" is out of range", key));
        }
        return value.get<long long>();
    }
    // The test goes by how the number was parsed, not by its value: 5.0 is a floating-point number
    // and is refused although it is whole.
    throw RemoteConfigError(fmt::format("the member \"{}\" must be an integer, got {}", key,
                                        value.is_number() ? "a fraction" : value.type_name()));
}

bool Boolean(const Json& root, const char* key) {
    const Json& value = Member(root, key);
    // Nothing is converted: 0, 1 and "true" are refused as well.
    if (!value.is_boolean()) {
        throw RemoteConfigError(
            fmt::format("the member \"{}\" must be a boolean, got {}", key, value.type_name()));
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
    Json root;
    try {
        root = Json::parse(body.begin(), body.end());
    } catch (const Json::exception& e) {
        // Syntax errors and numbers too large for a double ("1e999") alike.
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        // Thrown again as RemoteConfigError, so a broken body and a bad member reach the caller as
        // one type. An empty body is a syntax error and ends here too.
        throw RemoteConfigError("the answer is not JSON: " + what);
    }
    // Valid JSON such as [] or null gets this far, but the readers below need an object to look
    // members up in.
    if (!root.is_object())
        throw RemoteConfigError(fmt::format("the answer must be a JSON object, got {}", root.type_name()));
    // Read in this order, so the first bad member is the one reported.
    std::string versionCode = TextForm(root, "versionCode");
    std::string qNumber = TextForm(root, "qNumber");
    std::string qLink = TextForm(root, "qLink");
    long long start = Integer(root, "eventFreeStartTime");
    long long end = Integer(root, "eventFreeEndTime");
    bool isCheckCheat = Boolean(root, "isCheckCheat");
    std::string maxVersionCode = TextForm(root, "maxVersionCode");
    bool fromSaveServer = Boolean(root, "isDownloadFromKsrnSaveServer");
    // The message is built anew from the checked values, so extra members in the answer do not
    // reach the scripts.
    return RemoteConfig(versionCode, qNumber, qLink, start, end, isCheckCheat, maxVersionCode,
                        fromSaveServer);
}

std::string SdkMessage::LoginFailed() {
    Json message;
    message["msgId"] = LOGIN_FAILED;
    return Compact(message);
}

}  // namespace Core::SDK
