/*
 * Runs a reward video from loading to payout through callbacks. LoadReward discards the stored
 * video and requests another; the loading listener stores it in the static rewardAd, and the
 * cached callback that carries an ad starts playback. The playback listener remembers the latest
 * reward verdict and acts on it only when the video closes, after giving the video back. Both
 * listeners work on that one static pointer, so a newly loaded video replaces the one held.
 */
#include "sdk/reward_ad_player.hpp"

#include <fmt/format.h>

#include "base/log.hpp"
#include "engine/application.hpp"
#include "sdk/ad_manager.hpp"

void RewardAdPlayer::Release() {
    // reset() drops only this reference and others may remain, so Dispose is called explicitly
    // first.
    if (rewardAd) rewardAd->Dispose();
    rewardAd.reset();
}

void RewardAdPlayer::LoadReward(const std::string& userId, const std::string& rewardName) {
    Release();
    Sdk::AdSlot slot;
    slot.placementId = Engine::Application::GetSettings().adPlacementId;
    slot.userId = userId;
    slot.orientation = Sdk::AdOrientation::Vertical;
    slot.rewardName = rewardName;
    Sdk::Advertising().LoadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>());
}

void RewardAdPlayer::ShowReward() {
    if (!rewardAd) {
        Engine::Log::Error(std::string(TAG) + " ShowReward: no reward video is loaded; load one first");
        return;
    }
    // The listener keeps only a weak reference, so it does not prolong the video's life. A new
    // listener for each showing also starts with no reward granted.
    rewardAd->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(rewardAd));
    rewardAd->ShowRewardVideoAd();
}

void RewardAdPlayer::RewardVideoAdListener::OnError(int, const std::string& message) {
    Engine::Log::Error(std::string(TAG) + " OnRewardError:" + message);
}

void RewardAdPlayer::RewardVideoAdListener::OnRewardVideoAdLoad(std::shared_ptr<Sdk::IRewardVideoAd> ad) {
    Engine::Log::Info(std::string(TAG) + " OnRewardVideoAdLoad");
    // Two loads that overlapped: the earlier ad is given back rather than left behind.
    if (rewardAd && rewardAd != ad) Release();
    rewardAd = std::move(ad);
}

void RewardAdPlayer::RewardVideoAdListener::OnRewardVideoCached() {
    Engine::Log::Info(std::string(TAG) + " OnRewardVideoCached");
}

void RewardAdPlayer::RewardVideoAdListener::OnRewardVideoCached(std::shared_ptr<Sdk::IRewardVideoAd>) {
    ShowReward();
}

void RewardAdPlayer::RewardAdInteractionListener::OnAdShow() {
    // A verdict counts for one showing only.
    _isRewardValid = false;
    Engine::Log::Info(std::string(TAG) + " OnAdShow");
}

void RewardAdPlayer::RewardAdInteractionListener::OnAdVideoBarClick() {
    Engine::Log::Info(std::string(TAG) + " OnAdVideoBarClick");
}

void RewardAdPlayer::RewardAdInteractionListener::OnSkippedVideo() {
    Engine::Log::Info(std::string(TAG) + " OnSkippedVideo");
}

void RewardAdPlayer::RewardAdInteractionListener::OnVideoComplete() {
    Engine::Log::Info(std::string(TAG) + " OnVideoComplete");
}

void RewardAdPlayer::RewardAdInteractionListener::OnVideoError() {
    Engine::Log::Error(std::string(TAG) + " OnVideoError");
}

void RewardAdPlayer::RewardAdInteractionListener::OnRewardArrived(bool isRewardValid, int rewardType,
                                                                  const std::string& extraInfo) {
    // Nothing is paid here: a later call overwrites an earlier one, so true followed by false pays
    // nothing at close.
    _isRewardValid = isRewardValid;
    Engine::Log::Info(fmt::format("{} OnRewardArrived verify:{} rewardType:{} extraInfo: {}", TAG,
                                  isRewardValid ? "True" : "False", rewardType, extraInfo));
}

void RewardAdPlayer::RewardAdInteractionListener::OnAdClose() {
    Engine::Log::Info(std::string(TAG) + " OnAdClose");
    // A video loaded while this one played stays; only the closed one is given back.
    auto closed = ad_.lock();
    if (!closed || closed == rewardAd) {
        // Also clears rewardAd, so another ShowReward needs a new load.
        Release();
    } else {
        closed->Dispose();
    }
    if (_isRewardValid) {
        // Cleared first: the scripts may load the next video from inside the message.
        _isRewardValid = false;
        // The values are fixed; the rewardType and extraInfo received earlier are only logged.
        Core::SDK::ADManager::Instance()->OnRewardVerify(true, 0, "AdTurntable", 0, "");
    }
}
