#include "sdk/ad_stand_in.hpp"

#include "base/log.hpp"
#include "engine/application.hpp"
#include "engine/coroutine.hpp"
#include "sdk/ad_overlay.hpp"
#include "sdk/stand_in_settings.hpp"

namespace Sdk {

namespace {

std::unique_ptr<IAdSdk>& Installed() {
    static std::unique_ptr<IAdSdk> sdk;
    return sdk;
}

class StandInAd final : public IRewardVideoAd, public std::enable_shared_from_this<StandInAd> {
  public:
    StandInAd(StandInSettings settings, std::shared_ptr<int> live)
        : settings_(std::move(settings)), live_(std::move(live)) {
        // Counted here and uncounted once in Dispose. Sharing the counter keeps it valid for an ad
        // that outlives its AdStandIn.
        ++*live_;
    }
    ~StandInAd() override { Dispose(); }

    void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) override {
        listener_ = std::move(listener);
    }
    void ShowRewardVideoAd() override {
        // A second show while the video plays is ignored, as the phone SDK does.
        if (disposed_ || !listener_ || *showing_) return;
        *showing_ = true;
        // The coroutines receive the listener, settings and flag instead of `this`, so a showing
        // can finish after the ad is destroyed.
        if (!settings_.ShowScreens()) {
            Engine::StartCoroutine(PlayHeadless(listener_, settings_.adReward, showing_),
                                   "reward video stand-in");
        } else {
            Engine::StartCoroutine(Windowed(listener_, settings_.adCountdown, showing_),
                                   "reward video stand-in");
        }
    }
    void Dispose() override {
        // The destructor calls this too; without the check an explicitly disposed ad would be
        // subtracted twice.
        if (disposed_) return;
        disposed_ = true;
        --*live_;
    }
    bool IsDisposed() const override { return disposed_; }

  private:
    static Engine::Coroutine Windowed(std::shared_ptr<IRewardAdInteractionListener> listener,
                                      double countdown, std::shared_ptr<bool> showing) {
        Engine::Coroutine play = AdOverlay::Play(std::move(listener), countdown);
        // The overlay's coroutine is driven by hand, one step per frame, so this one knows when it
        // has finished.
        for (play.Resume(); !play.Done(); play.Resume())
            co_await Engine::NextFrame();
        *showing = false;
    }
    static Engine::Coroutine PlayHeadless(std::shared_ptr<IRewardAdInteractionListener> listener,
                                          StandInSettings::Reward reward, std::shared_ptr<bool> showing) {
        co_await Engine::NextFrame();
        listener->OnAdShow();
        co_await Engine::NextFrame();
        if (reward == StandInSettings::Reward::Skip) {
            listener->OnSkippedVideo();
        } else {
            listener->OnVideoComplete();
            // Any outcome other than Skip completes the video, but only Valid reports the reward
            // as granted.
            listener->OnRewardArrived(reward == StandInSettings::Reward::Valid, 0, "desktop stand-in");
        }
        co_await Engine::NextFrame();
        *showing = false;
        listener->OnAdClose();
    }

    StandInSettings settings_;
    std::shared_ptr<int> live_;
    std::shared_ptr<IRewardAdInteractionListener> listener_;
    bool disposed_ = false;
    std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
};

Engine::Coroutine Load(std::shared_ptr<IRewardVideoAdListener> listener, std::shared_ptr<int> live) {
    // Copied before the first wait, so settings changed afterwards do not affect this load.
    StandInSettings settings = StandInSettings::Current();
    co_await Engine::NextFrame();
    if (!settings.adLoads) {
        listener->OnError(settings.adCode, settings.adMessage);
        co_return;
    }
    // The coroutine's own reference keeps the ad alive through the cached callbacks. If nobody
    // else holds it by then, it is destroyed and uncounted.
    auto ad = std::make_shared<StandInAd>(settings, live);
    listener->OnRewardVideoAdLoad(ad);
    co_await Engine::NextFrame();
    listener->OnRewardVideoCached();
    listener->OnRewardVideoCached(ad);
}

Engine::Coroutine Started(IAdSdk::InitCallback callback, std::shared_ptr<bool> ready) {
    co_await Engine::NextFrame();
    *ready = true;
    if (callback) callback(true, "desktop stand-in ready");
}

}  // namespace

IAdSdk& Advertising() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_unique<AdStandIn>();
    return *sdk;
}

void InstallAdvertising(std::unique_ptr<IAdSdk> sdk) {
    Installed() = std::move(sdk);
}

void AdStandIn::Init(const AdConfig& config) {
    config_ = config;
    initialised_ = true;
}

void AdStandIn::Start(InitCallback callback) {
    if (!initialised_) {
        // This failure is reported before Start returns, whereas success arrives from a coroutine
        // that first waits for a frame.
        if (callback) callback(false, "Init must come before Start");
        return;
    }
    Engine::StartCoroutine(Started(std::move(callback), ready_), "advertising stand-in");
}

void AdStandIn::LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
    if (!listener) return;
    lastSlot_ = slot;
    Engine::StartCoroutine(Load(std::move(listener), liveAds_), "reward video stand-in");
}

int AdStandIn::LiveAds() const {
    return *liveAds_;
}

}  // namespace Sdk
