#pragma once

#include <string>

#include "core/component_singleton.hpp"

namespace Core::SDK {

// The scripts' side of reward videos: initialises the advertising SDK and loads videos, which show as
// soon as they are cached; a valid reward reaches the scripts as message 102. Main thread.
class ADManager : public ComponentSingleton<ADManager> {
  public:
    static constexpr const char* APP_NAME = "Kestrune";

    void Initial();
    // `rewardCount` is accepted and not used.
    void LoadAdVideo(const std::string& rewardName, int rewardCount);
    void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int code,
                        const std::string& msg);
    // The device's advertising identifier; accepted and dropped.
    void SetOAId(const std::string& id);

  private:
    void InitAdSDK();
    void SdkInitCallback(bool success, const std::string& message);
};

}  // namespace Core::SDK
