#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "sdk/crash_agent.hpp"

namespace Engine {
class Runtime;
class WebRequestAsyncOperation;
}  // namespace Engine

namespace Sdk {

// The desktop crash-reporting SDK. Every posted exception becomes one JSON object on a line of
// "crash_reports.jsonl" in the temporary cache folder (a full file of 4 MiB moves to
// "crash_reports.1.jsonl"). With the setting crashEndpoint, each report is also POSTed there as JSON,
// one request at a time from a queue of at most 32 (the oldest goes when it is full); a failed POST is
// logged once, as a warning, until one succeeds again. Nothing here waits on the network.
class CrashAgentStandIn final : public ICrashAgent {
  public:
    static constexpr const char* FILE_NAME = "crash_reports.jsonl";
    static constexpr std::size_t MAX_FILE_BYTES = 4 << 20;
    static constexpr std::size_t MAX_QUEUED_POSTS = 32;
    static constexpr int POST_TIMEOUT_SECONDS = 10;

    void SetGameType(int gameType) override { gameType_ = gameType; }
    void SetSdkConfig(const std::string& key, const std::string& value) override { config_[key] = value; }
    void SetLogEnable(bool enable) override { logEnabled_ = enable; }
    void InitWithAppId(const std::string& appId, const std::string& channel, const std::string& version,
                       const std::string& userId, std::int64_t delay) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void SetUserSceneTag(int sceneId) override { sceneTag_ = sceneId; }
    void PutUserData(const std::string& key, const std::string& value) override { userData_[key] = value; }
    void RemoveUserData(const std::string& key) override { userData_.erase(key); }
    void PostException(int category, const std::string& name, const std::string& reason,
                       const std::string& stackTrace, bool quit) override;

    // The report file of the running application.
    static std::filesystem::path ReportFile();
    std::size_t QueuedPosts() const noexcept { return queue_.size(); }

  private:
    void Append(const std::string& line);
    void SendNext();

    int gameType_ = 0;
    std::map<std::string, std::string> config_;
    bool logEnabled_ = true;
    bool initialised_ = false;
    std::string appId_, channel_, version_, userId_;
    int sceneTag_ = 0;
    std::map<std::string, std::string> userData_;

    std::deque<std::string> queue_;
    std::shared_ptr<Engine::WebRequestAsyncOperation> inFlight_;
    Engine::Runtime* inFlightRuntime_ = nullptr;
    bool postFailureLogged_ = false;
    bool fileFailureLogged_ = false;
};

// The URL as it may appear in a log line: scheme, host, port and path, without user information,
// query or fragment.
std::string RedactUrl(const std::string& url);

}  // namespace Sdk
