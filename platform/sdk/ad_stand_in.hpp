#pragma once

#include <memory>

#include "sdk/advertising.hpp"

namespace Sdk {

// The desktop advertising SDK. Loads and headless showings follow the stand-in settings (load error,
// reward valid or not, skipped); in a window a showing is the countdown overlay. Callbacks come on the
// main thread, a frame or more after the call, as the phone SDK's do.
class AdStandIn final : public IAdSdk {
  public:
    void Init(const AdConfig& config) override;
    void Start(InitCallback callback) override;
    bool IsReady() const override { return *ready_; }
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) override;
    int LiveAds() const override;

    // What the stand-in was given last: the configuration and the slot of the last load.
    const AdConfig& Config() const noexcept { return config_; }
    const AdSlot& LastSlot() const noexcept { return lastSlot_; }

  private:
    AdConfig config_;
    AdSlot lastSlot_;
    bool initialised_ = false;
    std::shared_ptr<bool> ready_ = std::make_shared<bool>(false);
    std::shared_ptr<int> liveAds_ = std::make_shared<int>(0);
};

}  // namespace Sdk
