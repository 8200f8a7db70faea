#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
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
    // Delivers a failure found before the transfer could start, in the next services phase; `text`, when
    // given, is the request's error instead of libcurl's text for `code`.
    void Fail(std::shared_ptr<WebRequestAsyncOperation> operation, CURLcode code, std::string text = {});

    // The service: advances every transfer without blocking and delivers the finished ones.
    void Perform();

    std::size_t InFlight() const noexcept { return running_.size() + failed_.size(); }

  private:
    struct Finished {
        std::shared_ptr<WebRequestAsyncOperation> operation;
        CURLcode code;
        std::string text;
    };

    Runtime* runtime_;
    // Made with the first transfer: libcurl is loaded only once a request is sent.
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequestAsyncOperation>> running_;
    std::vector<Finished> failed_;
};

}  // namespace Engine
