#include "sdk/game_box_stand_in.hpp"

#include <stdexcept>

#include "engine/application.hpp"
#include "engine/time.hpp"
#include "sdk/login_dialog.hpp"
#include "sdk/stand_in_settings.hpp"

namespace Sdk {

namespace {

std::unique_ptr<IGameBoxSdk>& Installed() {
    static std::unique_ptr<IGameBoxSdk> sdk;
    return sdk;
}

// Cancelling the dialog is reported as the SDK reports a login the player abandoned.
constexpr int kLoginCancelledCode = -2;

}  // namespace

std::string GameBoxUser::ToString() const {
    return "GameBoxUser(userId=" + userId + ")";
}

IGameBoxSdk& GameBox() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_unique<GameBoxStandIn>();
    return *sdk;
}

void InstallGameBox(std::unique_ptr<IGameBoxSdk> sdk) {
    if (Installed()) Installed()->Shutdown();
    Installed() = std::move(sdk);
}

void GameBoxStandIn::SetUserListener(std::shared_ptr<IGameBoxUserListener> listener) {
    userListener_ = std::move(listener);
}

void GameBoxStandIn::Init(const std::string& gameId, int screenOrientation,
                          std::shared_ptr<IGameBoxInitListener> listener) {
    StandInSettings settings = StandInSettings::Current();
    ReadSignedInUser(settings);
    if (!listener) return;
    Call([listener, settings] {
        if (settings.initSucceeds) {
            listener->OnInitSuccess();
        } else {
            listener->OnInitFailed(settings.initCode, settings.initMessage);
        }
    });
}

void GameBoxStandIn::ReadSignedInUser(const StandInSettings& settings) {
    // The user the settings sign in is there from the SDK's first use on.
    std::lock_guard lock(mutex_);
    if (settingsRead_) return;
    settingsRead_ = true;
    if (settings.signedInUser) {
        signedIn_ = std::make_shared<const GameBoxUser>(
            GameBoxUser{settings.signedInUser->userId, settings.signedInUser->nickname});
    }
}

std::shared_ptr<const GameBoxUser> GameBoxStandIn::GetUser() {
    ReadSignedInUser(StandInSettings::Current());
    std::lock_guard lock(mutex_);
    return signedIn_;
}

void GameBoxStandIn::StartLogin() {
    StandInSettings settings = StandInSettings::Current();
    if (!settings.loginStartError.empty()) throw std::runtime_error(settings.loginStartError);
    if (settings.ShowScreens()) {
        const std::string userId = settings.loginUser.userId;
        const int code = settings.loginCode;
        LoginDialog::Show(
            settings.loginUser.nickname,
            [this, userId](const std::string& nickname) {
                DeliverLogin(true, std::make_shared<const GameBoxUser>(GameBoxUser{userId, nickname}), 0, {},
                             0);
            },
            [this, code] {
                DeliverLogin(false, nullptr, code == 0 ? kLoginCancelledCode : code, "login cancelled", 0);
            });
        return;
    }
    if (settings.loginSucceeds) {
        DeliverLogin(true,
                     std::make_shared<const GameBoxUser>(
                         GameBoxUser{settings.loginUser.userId, settings.loginUser.nickname}),
                     0, {}, settings.loginDelay);
    } else {
        DeliverLogin(false, nullptr, settings.loginCode, settings.loginMessage, settings.loginDelay);
    }
}

// Waits `delay` seconds of the engine's unscaled time (simulated in fixed-step runs, so a headless run
// sees the same frames every time), then hands the result to the callback thread.
Engine::Coroutine GameBoxStandIn::AfterDelay(double delay, std::weak_ptr<int> session,
                                             std::function<void()> post) {
    const double due = Engine::Time::UnscaledTime() + delay;
    while (Engine::Time::UnscaledTime() < due)
        co_await Engine::NextFrame();
    if (!session.expired()) post();
}

void GameBoxStandIn::DeliverLogin(bool success, std::shared_ptr<const GameBoxUser> user, int code,
                                  std::string message, double delay) {
    auto listener = userListener_;
    if (!listener) return;
    auto post = [this, listener, success, user, code, message] {
        Call([this, listener, success, user, code, message] {
            if (success) {
                {
                    std::lock_guard lock(mutex_);
                    signedIn_ = user;
                }
                listener->OnLoginSuccess(user);
            } else {
                listener->OnLoginFailed(code, message);
            }
        });
    };
    if (delay <= 0) {
        post();
    } else {
        Engine::StartCoroutine(AfterDelay(delay, session_, std::move(post)), "game-box stand-in");
    }
}

void GameBoxStandIn::Call(std::function<void()> callback) {
    // Headless, the main thread waits for the callback thread: what the listener hands over is then
    // queued in the same frame however the machine schedules threads, so a run's frames are the same
    // every time. In a window nothing waits.
    if (Engine::Application::IsHeadless()) {
        callbacks_.PostAndWait(std::move(callback));
    } else {
        callbacks_.Post(std::move(callback));
    }
}

void GameBoxStandIn::Shutdown() {
    session_ = std::make_shared<int>(0);  // logins still waiting for their delay are dropped
    callbacks_.Stop();
    userListener_.reset();
    std::lock_guard lock(mutex_);
    signedIn_.reset();
    settingsRead_ = false;
}

}  // namespace Sdk
