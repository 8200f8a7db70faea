#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Sdk {

// What the advertising SDK may do with the device's data. Members left alone keep the SDK's defaults.
struct AdPrivacyConfig {
    bool canUseWifiState = true;
    bool canUseLocation = true;
    bool canReadAppList = true;
    bool canUsePhoneState = true;
    bool canUseWriteExternal = true;
    // Mediation.
    bool limitPersonalAds = false;
    bool programmaticRecommend = true;
    bool forbiddenCaid = false;
    bool canUseOaid = true;
};

// The advertising SDK's configuration, in the order its builder takes it.
struct AdConfig {
    std::string appId;
    std::string appName;
    bool useMediation = false;
    bool debug = false;
    std::string mediationConfig;  // the advertising platform's local configuration text, passed on unread
    AdPrivacyConfig privacy;
    int ageGroup = 0;
    bool paid = false;
    int titleBarTheme = 0;
    std::string keywords;
};

enum class AdOrientation { Vertical = 1, Horizontal = 2 };

// A reward-video ad slot.
struct AdSlot {
    std::string placementId;
    std::string userId;
    AdOrientation orientation = AdOrientation::Vertical;
    std::string rewardName;
};

class IRewardAdInteractionListener {
  public:
    virtual ~IRewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) = 0;
    virtual void OnSkippedVideo() = 0;
};

// A loaded reward video.
class IRewardVideoAd {
  public:
    virtual ~IRewardVideoAd() = default;
    virtual void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) = 0;
    virtual void ShowRewardVideoAd() = 0;
    // Gives the ad back; it cannot be shown afterwards.
    virtual void Dispose() = 0;
    virtual bool IsDisposed() const = 0;
};

class IRewardVideoAdListener {
  public:
    virtual ~IRewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
    virtual void OnRewardVideoCached(std::shared_ptr<IRewardVideoAd> ad) = 0;
};

// The advertising SDK. Main thread; every callback is delivered on the main thread, in a later frame.
class IAdSdk {
  public:
    using InitCallback = std::function<void(bool success, const std::string& message)>;

    virtual ~IAdSdk() = default;
    virtual void Init(const AdConfig& config) = 0;
    virtual void Start(InitCallback callback) = 0;
    virtual bool IsReady() const = 0;
    virtual void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) = 0;
    // Ads handed out and not disposed (tests).
    virtual int LiveAds() const = 0;
};

// The advertising SDK of this build: the desktop stand-in unless a platform build installed its own.
IAdSdk& Advertising();
void InstallAdvertising(std::unique_ptr<IAdSdk> sdk);

}  // namespace Sdk
