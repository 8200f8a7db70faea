#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/coroutine.hpp"
#include "sdk/callback_thread.hpp"
#include "sdk/game_box.hpp"
#include "sdk/stand_in_settings.hpp"

namespace Sdk {

// The desktop game-box SDK. Initialisation and login results follow the stand-in settings (headless)
// or the login dialog (in a window); every listener callback comes on the stand-in's own thread.
class GameBoxStandIn final : public IGameBoxSdk {
  public:
    ~GameBoxStandIn() override { Shutdown(); }

    void SetUserListener(std::shared_ptr<IGameBoxUserListener> listener) override;
    void Init(const std::string& gameId, int screenOrientation,
              std::shared_ptr<IGameBoxInitListener> listener) override;
    std::shared_ptr<const GameBoxUser> GetUser() override;
    void StartLogin() override;
    void Shutdown() override;

  private:
    void ReadSignedInUser(const StandInSettings& settings);
    // Runs `callback` on the callback thread (main thread).
    void Call(std::function<void()> callback);
    void DeliverLogin(bool success, std::shared_ptr<const GameBoxUser> user, int code, std::string message,
                      double delay);

    static Engine::Coroutine AfterDelay(double delay, std::weak_ptr<int> session, std::function<void()> post);

    std::shared_ptr<int> session_ = std::make_shared<int>(0);  // replaced by Shutdown
    std::shared_ptr<IGameBoxUserListener> userListener_;       // main thread
    std::mutex mutex_;                                         // guards signedIn_ and settingsRead_
    std::shared_ptr<const GameBoxUser> signedIn_;
    bool settingsRead_ = false;
    CallbackThread callbacks_;
};

}  // namespace Sdk
