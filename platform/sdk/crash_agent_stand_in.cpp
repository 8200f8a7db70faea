#include "sdk/crash_agent_stand_in.hpp"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/log.hpp"
#include "engine/application.hpp"
#include "engine/runtime.hpp"
#include "web/web_request.hpp"
#include "web/web_request_async_operation.hpp"

namespace Sdk {

namespace {

std::unique_ptr<ICrashAgent>& Installed() {
    static std::unique_ptr<ICrashAgent> agent;
    return agent;
}

std::unique_ptr<ICrashAgent>& AndroidInstalled() {
    static std::unique_ptr<ICrashAgent> agent;
    return agent;
}

std::string UtcNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The text is 20 characters for a four-digit year, so it fits with its terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

ICrashAgent& OpenCrashAgent() {
    auto& agent = Installed();
    if (!agent) agent = std::make_unique<CrashAgentStandIn>();
    return *agent;
}

void InstallCrashAgent(std::unique_ptr<ICrashAgent> agent) {
    Installed() = std::move(agent);
}

ICrashAgent* AndroidCrashAgent() {
    return AndroidInstalled().get();
}

void InstallAndroidCrashAgent(std::unique_ptr<ICrashAgent> agent) {
    AndroidInstalled() = std::move(agent);
}

// Cuts the text at the first '?' or '#', then drops the user information from the part before the
// path: "u:p@h:80/in?k=1" becomes "h:80/in".
std::string RedactUrl(const std::string& url) {
    std::size_t scheme = url.find("://");
    std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t end = url.find_first_of("?#", hostStart);
    std::string head = url.substr(0, hostStart);
    std::string rest = url.substr(hostStart, end == std::string::npos ? std::string::npos : end - hostStart);
    std::size_t pathStart = rest.find('/');
    std::string authority = rest.substr(0, pathStart);
    // The last '@' counts, so a password that contains one is removed whole. An '@' in the path is
    // untouched, as only the authority is searched.
    if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    return head + authority + (pathStart == std::string::npos ? "" : rest.substr(pathStart));
}

std::filesystem::path CrashAgentStandIn::ReportFile() {
    return Engine::Application::TemporaryCachePath() / FILE_NAME;
}

// Only stores the values, and the delay is ignored. Reports posted before this call carry empty
// identity fields.
void CrashAgentStandIn::InitWithAppId(const std::string& appId, const std::string& channel,
                                      const std::string& version, const std::string& userId, std::int64_t) {
    appId_ = appId;
    channel_ = channel;
    version_ = version;
    userId_ = userId;
    initialised_ = true;
}

void CrashAgentStandIn::PostException(int category, const std::string& name, const std::string& reason,
                                      const std::string& stackTrace, bool quit) {
    nlohmann::ordered_json report;
    report["time"] = UtcNow();
    report["appId"] = appId_;
    report["channel"] = channel_;
    report["appVersion"] = version_;
    report["userId"] = userId_;
    report["sceneTag"] = sceneTag_;
    report["category"] = category;
    report["name"] = name;
    report["reason"] = reason;
    report["stackTrace"] = stackTrace;
    report["userData"] = userData_;
    report["quit"] = quit;
    // Log text need not be valid UTF-8: bad bytes become U+FFFD rather than failing the report.
    std::string line = report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    Append(line);
    const std::string& endpoint = Engine::Application::GetSettings().crashEndpoint;
    if (endpoint.empty()) return;
    // Making room first keeps the queue at 32 or fewer. A request in flight has already left the
    // queue and does not count.
    if (queue_.size() >= MAX_QUEUED_POSTS) queue_.pop_front();
    queue_.push_back(std::move(line));
    SendNext();
}

// Moves the file aside when the line and its newline would pass 4194304 bytes: at 4194300 bytes a
// 3-character line still fits, a 4-character one starts a new file. If the size cannot be read, as
// when no file exists yet, nothing is moved.
void CrashAgentStandIn::Append(const std::string& line) {
    std::error_code error;
    const std::filesystem::path file = ReportFile();
    if (auto size = std::filesystem::file_size(file, error);
        !error && size + line.size() + 1 > MAX_FILE_BYTES) {
        std::filesystem::path older = file;
        older.replace_filename("crash_reports.1.jsonl");
        std::filesystem::rename(file, older, error);
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
    // The stream buffers its output, so a failed write may show only after the flush.
    out.flush();
    if (!out && !fileFailureLogged_) {
        fileFailureLogged_ = true;
        Engine::Log::Warning(fmt::format("Crash report could not be written to {}", file.string()));
    }
}

// Does nothing while a request is in flight or no runtime exists; queued lines then wait for a
// later call.
void CrashAgentStandIn::SendNext() {
    Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
    // A runtime that ended dropped its transfers without a report: that request is not in flight any more.
    if (inFlight_ && inFlightRuntime_ != runtime) inFlight_.reset();
    if (inFlight_ || queue_.empty() || !runtime) return;
    const std::string& endpoint = Engine::Application::GetSettings().crashEndpoint;
    auto request = Engine::WebRequest::Post(endpoint, queue_.front());
    // Removed before the outcome is known, so a failed POST is not tried again.
    queue_.pop_front();
    request->SetRequestHeader("Content-Type", "application/json");
    request->Timeout(POST_TIMEOUT_SECONDS);
    inFlight_ = request->SendWebRequest();
    inFlightRuntime_ = runtime;
    inFlight_->completed.Add([this](Engine::WebRequestAsyncOperation& operation) {
        const auto& done = operation.GetWebRequest();
        // Cleared before SendNext below, which would otherwise see a request in flight and return.
        inFlight_.reset();
        if (done->IsHttpError() || done->IsNetworkError()) {
            if (!postFailureLogged_) {
                postFailureLogged_ = true;
                // A warning: an error line would itself become a report.
                Engine::Log::Warning(
                    fmt::format("Crash report could not be sent to {}: {}; the reports stay in {} (later "
                                "failures are not "
                                "logged)",
                                RedactUrl(done->Url()), done->Error(), ReportFile().string()));
            }
        } else {
            postFailureLogged_ = false;
        }
        SendNext();
    });
}

}  // namespace Sdk
