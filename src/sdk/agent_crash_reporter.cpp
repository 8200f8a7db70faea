/*
 * Sends logged errors and exceptions to the crash-reporting agent. Initial opens and configures
 * the agent, then hooks a handler into the main-thread log; each error line goes from there
 * through HandleException, which builds a report, to PostException, which settles the stack text
 * and sends it. Without an agent the methods do nothing.
 */
#include "sdk/agent_crash_reporter.hpp"

#include "base/log.hpp"
#include "engine/application.hpp"

namespace Core::SDK {

namespace {

// The engine's version text given to the SDK's configuration.
constexpr const char* kEngineVersion = "Kestrune 1";

}  // namespace

// The handler is bound to this object, so it must be removed before the object goes, or the log
// would call into freed memory.
AgentCrashReporter::~AgentCrashReporter() {
    if (logHandler) Engine::Log::RemoveMainThreadHandler(logHandler);
}

void AgentCrashReporter::Initial(const std::string& appId) {
    gameAgent = OpenAgent();
    // Returning here also skips the log handler on a first call.
    if (!gameAgent) {
        Engine::Log::Warning("Crash reporting: this build has no agent for the crash-reporting SDK");
        return;
    }
    gameAgent->SetGameType(GAME_TYPE);
    gameAgent->SetSdkConfig(ENGINE_VERSION_KEY, kEngineVersion);
    gameAgent->SetLogEnable(false);
    gameAgent->InitWithAppId(appId, Engine::Application::GetSettings().crashChannel, APP_VERSION, "", 0);
    // A second Initial opens a new agent but keeps the one handler; adding another would report
    // each error twice.
    if (!logHandler) {
        logHandler = Engine::LogCallback::Bind(this, &AgentCrashReporter::OnLogCallback);
        Engine::Log::AddMainThreadHandler(logHandler);
    }
}

// Without an agent the value is dropped, not kept for later, so call this after Initial. The three
// methods below behave the same way.
void AgentCrashReporter::SetUserId(const std::string& userId) {
    if (gameAgent) gameAgent->SetUserId(userId);
}

void AgentCrashReporter::SetUserSceneTag(int sceneId) {
    if (gameAgent) gameAgent->SetUserSceneTag(sceneId);
}

void AgentCrashReporter::AddUserData(const std::string& key, const std::string& value) {
    if (gameAgent) gameAgent->PutUserData(key, value);
}

void AgentCrashReporter::RemoveUserData(const std::string& key) {
    if (gameAgent) gameAgent->RemoveUserData(key);
}

void AgentCrashReporter::OnLogCallback(const std::string& condition, const std::string& stackTrace,
                                       Engine::LogType type) {
    // Other log types, such as warnings, are not reported.
    if (type == Engine::LogType::Error) {
        HandleException(LogSeverity::LogError, "", condition, stackTrace);
    } else if (type == Engine::LogType::Exception) {
        HandleException(LogSeverity::LogException, "", condition, stackTrace);
    }
}

void AgentCrashReporter::HandleException(LogSeverity severity, const std::string& name,
                                         const std::string& message, const std::string& stackTrace) {
    // A report that logs an error of its own must not report that one too.
    if (posting || !gameAgent) return;
    posting = true;
    try {
        CrashReport report = CrashReport::Build(severity, name, message, stackTrace);
        PostException(report.name, report.reason, report.stackTrace);
    } catch (...) {
        // Reporting never disturbs the line that was logged.
    }
    // Also reached after a failure, since the catch above swallows it. Otherwise one failed report
    // would leave the flag set and block all later ones.
    posting = false;
}

void AgentCrashReporter::PostException(const std::string& name, const std::string& reason,
                                       const std::string& stackTrace) {
    // A report without a name is not sent.
    if (name.empty()) return;
    std::string stack;
    // With no trace given, the current one is captured; if that is empty too, the text "Empty" is
    // sent.
    if (stackTrace.empty()) {
        stack = Engine::Log::CaptureStackTrace();
        if (stack.empty()) stack = "Empty";
    } else {
        try {
            stack = CrashReport::CleanStackTrace(stackTrace);
        } catch (...) {
            // If cleaning fails, the raw trace is sent rather than losing the report.
            stack = stackTrace;
        }
    }
    // No null check here: HandleException has already made sure that there is an agent.
    gameAgent->PostException(EXCEPTION_CATEGORY, name, reason, stack, false);
}

}  // namespace Core::SDK
