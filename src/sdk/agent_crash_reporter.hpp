#pragma once

#include <string>

#include "base/delegate.hpp"
#include "base/log.hpp"
#include "sdk/crash_agent.hpp"
#include "sdk/crash_report_parser.hpp"
#include "sdk/icrash_reporter.hpp"

namespace Core::SDK {

// A reporter that posts through a crash-reporting agent: it initialises the agent, then turns every
// error and exception line logged on the main thread into a report. The phone and desktop reporters
// differ only in the agent they open.
class AgentCrashReporter : public ICrashReporter {
  public:
    static constexpr const char* APP_VERSION = "1.0.7";
    static constexpr const char* ENGINE_VERSION_KEY = "EngineVersion";
    static constexpr int GAME_TYPE = 2;
    static constexpr int EXCEPTION_CATEGORY = 4;

    ~AgentCrashReporter() override;

    void Initial(const std::string& appId) override;
    void SetUserId(const std::string& userId) override;
    void SetUserSceneTag(int sceneId) override;
    void AddUserData(const std::string& key, const std::string& value) override;
    void RemoveUserData(const std::string& key) override;

    // The engine log's main-thread notification.
    void OnLogCallback(const std::string& condition, const std::string& stackTrace, Engine::LogType type);

  protected:
    // The agent class of this reporter, or nullptr when the build has none.
    virtual Sdk::ICrashAgent* OpenAgent() = 0;

  private:
    void HandleException(LogSeverity severity, const std::string& name, const std::string& message,
                         const std::string& stackTrace);
    void PostException(const std::string& name, const std::string& reason, const std::string& stackTrace);

    Sdk::ICrashAgent* gameAgent = nullptr;
    Engine::LogCallback logHandler;
    bool posting = false;
};

// The phone reporter: the crash-reporting SDK's Android agent class, reached through the platform seam.
class AndroidCrashReporter final : public AgentCrashReporter {
  protected:
    Sdk::ICrashAgent* OpenAgent() override { return Sdk::AndroidCrashAgent(); }
};

// The desktop reporter: the crash-reporting stand-in (a report file, optionally an HTTP endpoint).
class DesktopCrashReporter final : public AgentCrashReporter {
  protected:
    Sdk::ICrashAgent* OpenAgent() override { return &Sdk::OpenCrashAgent(); }
};

}  // namespace Core::SDK
