#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Core::SDK {

// The SDK messages to the scripts: compact JSON object texts with a numeric "msgId" first and the
// other members in their fixed order.
struct SdkMessage {
    static constexpr int LOGIN_SUCCESS = 101;
    static constexpr int REWARD_VERIFY = 102;
    static constexpr int REMOTE_CONFIG = 105;
    static constexpr int LOGIN_FAILED = 106;

    // The built-in remote configuration.
    static constexpr const char* DEFAULT_VERSION_CODE = "100";
    static constexpr long long DEFAULT_EVENT_FREE_START_TIME = 1741399200;  // 2025-03-08 10:00:00 UTC+8
    static constexpr long long DEFAULT_EVENT_FREE_END_TIME = 1741535999;    // 2025-03-09 23:59:59 UTC+8
    static constexpr const char* DEFAULT_MAX_VERSION_CODE = "305";

    // 101: "objectId", "base64ObjectId" (the same id, not encoded), "nickname".
    static std::string LoginSuccess(const std::string& userId, const std::string& nickname);
    // 102: "rewardVerify", "rewardName", "rewardAmount", "code", "msg".
    static std::string RewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                    int code, const std::string& msg);
    // 105 with the built-in values; qNumber and qLink are the community settings.
    static std::string RemoteConfigDefaults(const std::string& qNumber, const std::string& qLink);
    // 105 from the configuration server's answer. Throws RemoteConfigError for a body that is not a JSON
    // object, a missing member or a member of the wrong type.
    static std::string RemoteConfigFromServer(std::string_view body);
    // 106, no further members.
    static std::string LoginFailed();
};

class RemoteConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Core::SDK
