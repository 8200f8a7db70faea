#pragma once

#include <curl/curl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Runtime;
class WebRequestAsyncOperation;

// Internal: the libcurl multi handle of one engine runtime. It is owned by the engine service that
// drives it, so it lives exactly as long as the runtime; transfers still running then are dropped
// without a report.
class WebRequestPump {
  public:
    // The pump of the running runtime, created (and its service added) on first use.
    static WebRequestPump& ForCurrentRuntime();

    explicit WebRequestPump(Runtime& runtime);
    ~WebRequestPump();
    WebRequestPump(const WebRequestPump&) = delete;
    WebRequestPump& operator=(const WebRequestPump&) = delete;

    // Adds a configured easy handle; the operation is kept until its completion has been delivered.
    void Start(std::shared_ptr<WebRequestAsyncOperation> operation, CURL* easy);
    // Delivers a failure found before the transfer could start, in the next services phase.
    void Fail(std::shared_ptr<WebRequestAsyncOperation> operation, CURLcode code);

    // The service: advances every transfer without blocking and delivers the finished ones.
    void Perform();

    std::size_t InFlight() const noexcept { return running_.size() + failed_.size(); }

  private:
    Runtime* runtime_;
    CURLM* multi_;
    std::unordered_map<CURL*, std::shared_ptr<WebRequestAsyncOperation>> running_;
    std::vector<std::pair<std::shared_ptr<WebRequestAsyncOperation>, CURLcode>> failed_;
};

}  // namespace Engine
