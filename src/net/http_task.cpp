#include "net/http_task.hpp"

#include <fmt/format.h>

#include "engine/exceptions.hpp"
#include "engine/log.hpp"
#include "web/web_request_async_operation.hpp"

namespace Core {

HttpTask::HttpTask(std::string url) : url(std::move(url)) {}

void HttpTask::Send() {
    std::shared_ptr<HttpTask> self = weak_from_this().lock();
    if (!self)
        throw Engine::InvalidOperationException("An HttpTask must be owned by a std::shared_ptr to be sent.");
    if (webRequest->Timeout() != TIMEOUT) webRequest->Timeout(TIMEOUT);
    auto operation = webRequest->SendWebRequest();
    // This handler is what keeps the task alive while the request is pending.
    operation->completed.Add(
        [self](Engine::WebRequestAsyncOperation& done) { self->OnCompleted(*done.GetWebRequest()); });
}

void HttpTask::OnCompleted(const Engine::WebRequest& request) {
    const bool failed = request.IsHttpError() || request.IsNetworkError();
    if (failed && retryCount < MAX_RETRY_COUNT) {
        ++retryCount;
        Retry();
        return;
    }
    Engine::Log::Info(
        fmt::format("Http Recv:{0},Error:{1},Content:{2}", url, request.Error(), request.Text()));
    // Taken out before the callbacks run, so that even a throwing callback cannot lead to a second report.
    const HttpCompletedAction callbacks = std::exchange(completedAction, {});
    if (callbacks) callbacks(!failed, failed ? request.Error() : request.Text(), url);
}

}  // namespace Core
