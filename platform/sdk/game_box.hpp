#pragma once

#include <memory>
#include <string>

namespace Sdk {

// The game-box login SDK's user record. Its text form names the user by id only: the nickname stays out
// of log lines.
struct GameBoxUser {
    std::string userId;
    std::string nickname;
    std::string ToString() const;
};

// The SDK's portrait orientation constant, passed at initialisation.
inline constexpr int kScreenOrientationPortrait = 1;

// Listeners of the game-box SDK. Their callbacks may come on any thread.
class IGameBoxInitListener {
  public:
    virtual ~IGameBoxInitListener() = default;
    virtual void OnInitSuccess() = 0;
    virtual void OnInitFailed(int code, const std::string& message) = 0;
};

class IGameBoxUserListener {
  public:
    virtual ~IGameBoxUserListener() = default;
    virtual void OnLoginSuccess(std::shared_ptr<const GameBoxUser> user) = 0;
    virtual void OnLoginFailed(int code, const std::string& message) = 0;
    virtual void OnUserSwitched(std::shared_ptr<const GameBoxUser> user) = 0;
};

// The game-box login SDK: called on the main thread.
class IGameBoxSdk {
  public:
    virtual ~IGameBoxSdk() = default;
    virtual void SetUserListener(std::shared_ptr<IGameBoxUserListener> listener) = 0;
    virtual void Init(const std::string& gameId, int screenOrientation,
                      std::shared_ptr<IGameBoxInitListener> listener) = 0;
    // The signed-in user, or nullptr.
    virtual std::shared_ptr<const GameBoxUser> GetUser() = 0;
    // Starts the login; the SDK shows its own screens. The result arrives through the user listener.
    virtual void StartLogin() = 0;
    // Drops the listeners and cancels the callbacks still to come; returns once none can run any more.
    virtual void Shutdown() = 0;
};

// The game-box SDK of this build: the desktop stand-in unless a platform build installed its own.
IGameBoxSdk& GameBox();
// Replaces the SDK (nullptr: back to the desktop stand-in). Main thread, while no callback can come.
void InstallGameBox(std::unique_ptr<IGameBoxSdk> sdk);

}  // namespace Sdk
