/*
 * Chooses the Android or the desktop reporter when called and starts it only if an app id is
 * configured.
 */
#include "sdk/crash_reporter.hpp"

#include "base/log.hpp"
#include "engine/application.hpp"
#include "sdk/agent_crash_reporter.hpp"

void CrashReporter::InitCrashReporter() {
    GetNode()->DontDestroyOnLoad();
    if (Sdk::AndroidCrashAgent()) {
        reporter = std::make_unique<Core::SDK::AndroidCrashReporter>();
    } else {
        reporter = std::make_unique<Core::SDK::DesktopCrashReporter>();
    }
    appId = Engine::Application::GetSettings().crashAppId;
    // Without an id the reporter stays created but uninitialised.
    if (appId.empty()) return;
    Engine::Log::Info("初始化崩溃上报");
    reporter->Initial(appId);
}
