#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Sdk {

// The crash-reporting SDK's agent: the static operations of its agent class. Main thread.
class ICrashAgent {
  public:
    virtual ~ICrashAgent() = default;
    virtual void SetGameType(int gameType) = 0;
    virtual void SetSdkConfig(const std::string& key, const std::string& value) = 0;
    virtual void SetLogEnable(bool enable) = 0;
    virtual void InitWithAppId(const std::string& appId, const std::string& channel,
                               const std::string& version, const std::string& userId, std::int64_t delay) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserSceneTag(int sceneId) = 0;
    virtual void PutUserData(const std::string& key, const std::string& value) = 0;
    virtual void RemoveUserData(const std::string& key) = 0;
    virtual void PostException(int category, const std::string& name, const std::string& reason,
                               const std::string& stackTrace, bool quit) = 0;
};

// The desktop agent: the stand-in unless replaced.
ICrashAgent& OpenCrashAgent();
void InstallCrashAgent(std::unique_ptr<ICrashAgent> agent);
// The Android agent class; nullptr unless a phone build installed it (its JNI bridge).
ICrashAgent* AndroidCrashAgent();
void InstallAndroidCrashAgent(std::unique_ptr<ICrashAgent> agent);

}  // namespace Sdk
