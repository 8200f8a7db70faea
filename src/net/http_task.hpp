#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/http_completed_action.hpp"
#include "web/web_request.hpp"

namespace Core {

// One HTTP request with a fixed time-out and one retry, reported exactly once to its CompletedAction as
// (res, data, url). Tasks are owned through std::shared_ptr: once sent, the pending request's completion
// handler keeps the task alive until it has reported, so callers need not hold it.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
  public:
    static constexpr int TIMEOUT = 6;          // seconds per attempt
    static constexpr int MAX_RETRY_COUNT = 1;  // retries in the task's whole life
    // The completion log line shows at most this many bytes of the content, then its size.
    static constexpr std::size_t MAX_LOGGED_CONTENT = 1024;

    // The content as the completion log line shows it: whole when short, else a prefix and the size.
    static std::string ContentForLog(std::string_view content);

    virtual ~HttpTask() = default;
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    // The event over `completedAction`: Add combines a callback into it, Remove takes one out.
    class CompletedActionEvent {
      public:
        explicit CompletedActionEvent(HttpTask& task) : task_(task) {}
        void Add(const HttpCompletedAction& callback) { task_.completedAction += callback; }
        void Remove(const HttpCompletedAction& callback) { task_.completedAction -= callback; }

      private:
        HttpTask& task_;
    };
    CompletedActionEvent CompletedAction{*this};

    const std::string& Url() const noexcept { return url; }

  protected:
    explicit HttpTask(std::string url);

    // Applies the time-out, sends `webRequest` and subscribes to its completion. Throws
    // InvalidOperationException when the task is not owned by a std::shared_ptr.
    void Send();
    // Rebuilds `webRequest` for the same request and sends it again.
    virtual void Retry() = 0;

    const std::string url;
    std::shared_ptr<Engine::WebRequest> webRequest;
    HttpCompletedAction completedAction;

  private:
    void OnCompleted(const Engine::WebRequest& request);

    int sends = 0;  // requests sent in the task's whole life
};

}  // namespace Core
