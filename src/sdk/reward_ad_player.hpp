#pragma once

#include <memory>
#include <string>

#include "sdk/advertising.hpp"

// Holds the reward video loaded last and not yet closed, with the SDK's loading and playback listeners.
// Main thread: the advertising SDK delivers every callback there.
class RewardAdPlayer {
  public:
    static constexpr const char* TAG = "[RewardAd]";

    static void LoadReward(const std::string& userId, const std::string& rewardName);
    static void ShowReward();
    static const std::shared_ptr<Sdk::IRewardVideoAd>& RewardAd() noexcept { return rewardAd; }

    class RewardVideoAdListener final : public Sdk::IRewardVideoAdListener {
      public:
        void OnError(int code, const std::string& message) override;
        void OnRewardVideoAdLoad(std::shared_ptr<Sdk::IRewardVideoAd> ad) override;
        void OnRewardVideoCached() override;
        void OnRewardVideoCached(std::shared_ptr<Sdk::IRewardVideoAd> ad) override;
    };

    class RewardAdInteractionListener final : public Sdk::IRewardAdInteractionListener {
      public:
        // `ad` is the video this listener hears.
        explicit RewardAdInteractionListener(std::weak_ptr<Sdk::IRewardVideoAd> ad) : ad_(std::move(ad)) {}
        void OnAdShow() override;
        void OnAdVideoBarClick() override;
        void OnAdClose() override;
        void OnVideoComplete() override;
        void OnVideoError() override;
        void OnRewardArrived(bool isRewardValid, int rewardType, const std::string& extraInfo) override;
        void OnSkippedVideo() override;

      private:
        bool _isRewardValid = false;
        std::weak_ptr<Sdk::IRewardVideoAd> ad_;
    };

  private:
    static void Release();
    static inline std::shared_ptr<Sdk::IRewardVideoAd> rewardAd;
};
