#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/component_singleton.hpp"
#include "sdk/game_box.hpp"

namespace Core::SDK {

// Connects the scripts to the game-box login SDK and the remote configuration. Every result reaches the
// scripts as an SDK message: 101 login succeeded, 105 remote configuration, 106 login failed. Main thread,
// except the listeners' callbacks, which hand their work to the main thread.
class SDKManager : public ComponentSingleton<SDKManager> {
  public:
    static constexpr const char* CONFIG_PATH = "/api/config";

    // The game-box SDK's initialisation listener.
    class LoginInitListener final : public Sdk::IGameBoxInitListener {
      public:
        explicit LoginInitListener(SDKManager* manager) : sdkManager(manager) {}
        void OnInitSuccess() override;
        void OnInitFailed(int code, const std::string& message) override;

      private:
        SDKManager* sdkManager;  // the SDK is shut down (no callback can come) before the manager goes
    };

    // The game-box SDK's user listener.
    class LoginUserListener final : public Sdk::IGameBoxUserListener {
      public:
        explicit LoginUserListener(SDKManager* manager) : instance(manager) {}
        void OnLoginSuccess(std::shared_ptr<const Sdk::GameBoxUser> user) override;
        void OnLoginFailed(int code, const std::string& message) override;
        void OnUserSwitched(std::shared_ptr<const Sdk::GameBoxUser> user) override;

      private:
        [[maybe_unused]] SDKManager* instance;  // the steps find the manager again on the main thread
    };

    void InitSDK();
    void Login();
    // The signed-in user's id, or "".
    std::string GetUserId() const;
    // true: fetch from the configuration server (105 on success, an error line otherwise); false: 105
    // with the built-in values, before this returns.
    void GetRemoteInfo(bool getByNet);
    // The anti-addiction service's stop hook; it has nothing to stop.
    void StopAnti();

    bool IsInitial() const noexcept { return isInitial.load(std::memory_order_acquire); }
    const std::shared_ptr<const Sdk::GameBoxUser>& User() const noexcept { return user; }
    // http://<configServer>:<configServerPort>/api/config; throws std::invalid_argument for a server
    // setting that is empty or not a plain host name.
    static std::string ConfigUrl();

  protected:
    void OnInitial() override;
    void OnDispose() override;

  private:
    void InitLoginSDK();
    // Main thread: the steps the listeners hand over.
    static void LoginSuccessStep(std::shared_ptr<const Sdk::GameBoxUser> user);
    static void LoginFailureStep();
    void OnLoginSuccess();
    void OnLoginFailed();

    std::string gameId;
    int screenOrienation = Sdk::kScreenOrientationPortrait;
    std::shared_ptr<const Sdk::GameBoxUser> user;  // main thread only: callbacks hand the record over
    std::atomic<bool> isInitial{false};
};

}  // namespace Core::SDK
