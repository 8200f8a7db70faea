#pragma once

#include <string>

namespace Core::SDK {

// The crash reporter's contract. Only Initial is called by the host; the rest is for the game's use.
class ICrashReporter {
  public:
    virtual ~ICrashReporter() = default;
    virtual void Initial(const std::string& appId) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserSceneTag(int sceneId) = 0;
    virtual void AddUserData(const std::string& key, const std::string& value) = 0;
    virtual void RemoveUserData(const std::string& key) = 0;
};

}  // namespace Core::SDK
