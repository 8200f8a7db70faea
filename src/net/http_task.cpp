#include "net/http_task.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/callback_label.hpp"
#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/application.hpp"
#include "net/url_for_log.hpp"
#include "web/web_request_async_operation.hpp"

namespace Core {

std::string HttpTask::ContentForLog(std::string_view content) {
    if (content.size() <= MAX_LOGGED_CONTENT) return std::string(content);
    // Cut before a UTF-8 continuation byte never splits a character.
    std::size_t cut = MAX_LOGGED_CONTENT;
    while (cut > 0 && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80)
        --cut;
    return fmt::format("{}... ({} bytes)", content.substr(0, cut), content.size());
}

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
    // A query string or user-info may carry a token: log lines, profiles and error lines see it masked.
    const std::string shownUrl = UrlForLog(url);
    KESTRUNE_PROFILE_SCOPE_FOR("HTTP completion", shownUrl);
    const bool failed = request.IsHttpError() || request.IsNetworkError();
    // Every time the request went out counts, libcurl's own resend on a closed kept-alive connection
    // included: at most 1 + MAX_RETRY_COUNT requests reach the server.
    sends += std::max(request.Sends(), 1);
    if (failed && sends <= MAX_RETRY_COUNT) {
        Retry();
        return;
    }
    // Taken out before anything else, so that neither a failing log line nor a throwing callback can lead
    // to a second report.
    const HttpCompletedAction callbacks = std::exchange(completedAction, {});
    try {
        // A reply may carry a login token or another secret: only development builds log its text.
        if (Engine::Application::IsDebugBuild()) {
            Engine::Log::Info(fmt::format("Http Recv:{0},Error:{1},Content:{2}", shownUrl, request.Error(),
                                          ContentForLog(request.Text())));
        } else {
            Engine::Log::Info(fmt::format("Http Recv:{0},Error:{1},Length:{2}", shownUrl, request.Error(),
                                          request.Text().size()));
        }
    } catch (const std::exception&) {
        // The report below matters more than the log line.
    }
    Engine::CallbackLabel label("HTTP", shownUrl);
    if (callbacks) callbacks(!failed, failed ? request.Error() : request.Text(), url);
}

}  // namespace Core
