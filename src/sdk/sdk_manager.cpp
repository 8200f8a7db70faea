/*
 * Carries login and remote-configuration results to the scripts through SDKProxy. Login
 * initialises the SDKs if needed, then either reports a user already signed in at once or starts a
 * login whose result comes back through the user listener. That listener's callbacks queue steps
 * with MainThreadCaller, and the success step writes user before sending its message. The
 * initialisation flag is atomic instead, and is set directly in its callback.
 */
#include "sdk/sdk_manager.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "base/log.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/application.hpp"
#include "engine/coroutine.hpp"
#include "sdk/ad_manager.hpp"
#include "sdk/crash_reporter.hpp"
#include "sdk/remote_config_task.hpp"
#include "sdk/sdk_message.hpp"
#include "sdk/sdk_proxy.hpp"

namespace Core::SDK {

void SDKManager::OnInitial() {
    gameId = Engine::Application::GetSettings().gameId;
    SDKProxy::GetInstance();
}

void SDKManager::OnDispose() {
    // After this no listener callback can reach the manager.
    Sdk::GameBox().Shutdown();
}

void SDKManager::InitSDK() {
    // The flag is set by OnInitSuccess rather than here, so after a failed initialisation the next
    // Login tries again.
    if (IsInitial()) return;
    Engine::Log::Info("初始化GameBoxSDK");
    InitLoginSDK();
    ADManager::GetInstance()->Initial();
    CrashReporter::GetInstance()->InitCrashReporter();
}

void SDKManager::InitLoginSDK() {
    Sdk::IGameBoxSdk& sdk = Sdk::GameBox();
    // Registered before Init, so a user event raised during initialisation already has its
    // listener.
    sdk.SetUserListener(std::make_shared<LoginUserListener>(this));
    sdk.Init(gameId, screenOrienation, std::make_shared<LoginInitListener>(this));
}

void SDKManager::Login() {
    InitSDK();
    user = Sdk::GameBox().GetUser();
    if (user) {
        Engine::Log::Info("已登录");
        OnLoginSuccess();
        return;
    }
    Engine::Log::Info("未登入");
    try {
        Sdk::GameBox().StartLogin();
    } catch (const std::exception& e) {
        Engine::Log::Info(fmt::format("登录失败，出现异常：{}", e.what()));
        // A throw from StartLogin ends in the same message 106 as a failed callback.
        OnLoginFailed();
    }
}

std::string SDKManager::GetUserId() const {
    return user ? user->userId : std::string();
}

void SDKManager::GetRemoteInfo(bool getByNet) {
    if (getByNet) {
        // ConfigUrl's exceptions are caught inside the task, so a bad server setting is logged,
        // not thrown to the caller.
        Engine::StartCoroutine(RemoteConfigTask(), "remote configuration");
        return;
    }
    const Engine::Settings& settings = Engine::Application::GetSettings();
    SDKProxy::Instance()->OnSDKMessage(SdkMessage::RemoteConfigDefaults(settings.qNumber, settings.qLink));
}

void SDKManager::StopAnti() {}

std::string SDKManager::ConfigUrl() {
    const Engine::Settings& settings = Engine::Application::GetSettings();
    const std::string& host = settings.configServer;
    if (host.empty())
        throw std::invalid_argument("the setting configServer (the configuration server) is empty");
    // A host name or address only: anything that could make it another URL is refused.
    if (host.find_first_of("/?#@ \t\r\n\\") != std::string::npos) {
        throw std::invalid_argument("the setting configServer must be a host name or address, not a URL");
    }
    if (settings.configServerPort < 1 || settings.configServerPort > 65535) {
        throw std::invalid_argument(fmt::format(
            "the setting configServerPort must be from 1 to 65535, got {}", settings.configServerPort));
    }
    // A bare IPv6 address needs brackets to keep its colons apart from the port: a::b with port
    // 8080 becomes [a::b]:8080, while one already bracketed is used as it stands.
    bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
    return fmt::format("http://{}{}{}:{}{}", ipv6 ? "[" : "", host, ipv6 ? "]" : "",
                       settings.configServerPort, CONFIG_PATH);
}

void SDKManager::OnLoginSuccess() {
    Engine::Log::Info("OnLoginSuccess:" + (user ? user->ToString() : std::string("null")));
    SDKProxy::Instance()->OnSDKMessage(
        SdkMessage::LoginSuccess(user ? user->userId : std::string(), user ? user->nickname : std::string()));
}

void SDKManager::OnLoginFailed() {
    SDKProxy::Instance()->OnSDKMessage(SdkMessage::LoginFailed());
}

void SDKManager::LoginSuccessStep(std::shared_ptr<const Sdk::GameBoxUser> record) {
    SDKManager* manager = Registered();
    // The manager may be gone by the time the queued step runs; the result is then dropped.
    if (!manager) return;
    // Stored first, since OnLoginSuccess builds its message from user.
    manager->user = std::move(record);
    manager->OnLoginSuccess();
}

void SDKManager::LoginFailureStep() {
    if (SDKManager* manager = Registered()) manager->OnLoginFailed();
}

void SDKManager::LoginInitListener::OnInitSuccess() {
    // Pairs with the acquire load in IsInitial, as the callback may come on another thread.
    sdkManager->isInitial.store(true, std::memory_order_release);
}

void SDKManager::LoginInitListener::OnInitFailed(int code, const std::string& message) {
    Engine::Log::Warning("code:" + std::to_string(code) + " -message:" + message);
}

void SDKManager::LoginUserListener::OnLoginSuccess(std::shared_ptr<const Sdk::GameBoxUser> record) {
    // The record travels with the step: `user` is only written on the main thread.
    MainThreadCaller::Call<std::shared_ptr<const Sdk::GameBoxUser>>(&SDKManager::LoginSuccessStep,
                                                                    std::move(record));
}

void SDKManager::LoginUserListener::OnLoginFailed(int code, const std::string& message) {
    // Code and message go only to the log; message 106 carries neither.
    Engine::Log::Warning("code:" + std::to_string(code) + " -message:" + message);
    MainThreadCaller::Call(&SDKManager::LoginFailureStep);
}

void SDKManager::LoginUserListener::OnUserSwitched(std::shared_ptr<const Sdk::GameBoxUser>) {
    // A switched account ends the application instead of replacing user; the new record is
    // ignored.
    MainThreadCaller::Call([] { Engine::Application::Quit(); });
}

}  // namespace Core::SDK
