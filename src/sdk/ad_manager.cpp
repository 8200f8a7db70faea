/*
 * Starts the advertising SDK with a fixed privacy setup, requests reward videos for the current
 * user and passes reward results on to SDKProxy as messages. Initial starts the SDK, whose answer
 * comes back later through a callback and is only logged.
 */
#include "sdk/ad_manager.hpp"

#include <fmt/format.h>

#include "base/log.hpp"
#include "engine/application.hpp"
#include "sdk/advertising.hpp"
#include "sdk/reward_ad_player.hpp"
#include "sdk/sdk_manager.hpp"
#include "sdk/sdk_message.hpp"
#include "sdk/sdk_proxy.hpp"

namespace Core::SDK {

void ADManager::Initial() {
    Engine::Log::Info("初始化ADSDK");
    InitAdSDK();
}

void ADManager::InitAdSDK() {
    const Engine::Settings& settings = Engine::Application::GetSettings();
    Sdk::AdConfig config;
    config.appId = settings.adAppId;
    config.appName = APP_NAME;
    config.useMediation = true;
    config.debug = false;
    config.mediationConfig = settings.adMediationConfig;
    // The restrictive value differs by switch: permissions are refused with false, while
    // limitPersonalAds and forbiddenCaid restrict when true.
    config.privacy.canUseWifiState = false;
    config.privacy.canUseLocation = false;
    config.privacy.canReadAppList = false;
    config.privacy.canUsePhoneState = false;
    config.privacy.canUseWriteExternal = false;
    config.privacy.limitPersonalAds = true;
    config.privacy.programmaticRecommend = false;
    config.privacy.forbiddenCaid = true;
    config.privacy.canUseOaid = false;
    config.ageGroup = 0;
    config.paid = false;
    config.titleBarTheme = -1;
    config.keywords = "";
    Sdk::IAdSdk& sdk = Sdk::Advertising();
    // The configuration is handed over before Start, which reports its result through the
    // callback.
    sdk.Init(config);
    // The callback may come after this manager is gone: it finds the manager again when it runs.
    sdk.Start([](bool success, const std::string& message) {
        if (ADManager* manager = ADManager::Registered()) manager->SdkInitCallback(success, message);
    });
}

// The callback's result and IsReady are separate answers, so both are logged, even after a
// failure.
void ADManager::SdkInitCallback(bool success, const std::string& message) {
    Engine::Log::Info(fmt::format("ADSDK init success:{} message:{}", success ? "True" : "False", message));
    Engine::Log::Info(fmt::format("ADSDK ready:{}", Sdk::Advertising().IsReady() ? "True" : "False"));
}

// The user id is read at each call, so a later login is picked up by the next video.
void ADManager::LoadAdVideo(const std::string& rewardName, int) {
    RewardAdPlayer::LoadReward(SDKManager::Instance()->GetUserId(), rewardName);
}

// A result with rewardVerify false is forwarded too; nothing is filtered here.
void ADManager::OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName, int code,
                               const std::string& msg) {
    SDKProxy::Instance()->OnSDKMessage(
        SdkMessage::RewardVerify(rewardVerify, rewardAmount, rewardName, code, msg));
}

void ADManager::SetOAId(const std::string&) {}

}  // namespace Core::SDK
