#include "web/web_request_pump.hpp"

#include "base/log.hpp"
#include "engine/runtime.hpp"
#include "web/curl_library.hpp"
#include "web/web_request.hpp"
#include "web/web_request_async_operation.hpp"

namespace Engine {

namespace {
// The running runtime's pump. Its engine service holds the only strong reference.
std::weak_ptr<WebRequestPump> currentPump;
}  // namespace

WebRequestPump& WebRequestPump::ForCurrentRuntime() {
    Runtime& runtime = Runtime::Current();
    if (auto pump = currentPump.lock(); pump && pump->runtime_ == &runtime) return *pump;
    auto pump = std::make_shared<WebRequestPump>(runtime);
    runtime.AddService([pump] { pump->Perform(); });
    currentPump = pump;
    return *pump;
}

WebRequestPump::WebRequestPump(Runtime& runtime) : runtime_(&runtime) {}

WebRequestPump::~WebRequestPump() {
    if (multi_) {
        for (const auto& [easy, operation] : running_)
            Curl().multi_remove_handle(multi_, easy);
        Curl().multi_cleanup(multi_);
    }
    // The operations (and the requests' easy handles with them) go after the multi handle is gone.
    running_.clear();
    failed_.clear();
}

void WebRequestPump::Start(std::shared_ptr<WebRequestAsyncOperation> operation, CURL* easy) {
    if (!multi_) multi_ = Curl().multi_init();
    if (!multi_) {
        Fail(std::move(operation), CURLE_FAILED_INIT, "libcurl could not create a multi handle");
        return;
    }
    if (Curl().multi_add_handle(multi_, easy) != CURLM_OK) {
        Fail(std::move(operation), CURLE_FAILED_INIT);
        return;
    }
    running_.emplace(easy, std::move(operation));
}

void WebRequestPump::Fail(std::shared_ptr<WebRequestAsyncOperation> operation, CURLcode code,
                          std::string text) {
    failed_.push_back({std::move(operation), code, std::move(text)});
}

void WebRequestPump::Perform() {
    if (running_.empty() && failed_.empty()) return;
    auto finished = std::move(failed_);
    failed_.clear();
    if (!running_.empty()) {
        // One poll over every socket first: a frame in which no socket is ready and no libcurl timer is
        // due (time-outs, new transfers, TLS data already buffered) costs one system call, not one per
        // transfer.
        const CurlFunctions& curl = Curl();
        long dueInMs = -1;
        curl.multi_timeout(multi_, &dueInMs);
        int ready = 0;
        if (dueInMs != 0) curl.multi_wait(multi_, nullptr, 0, 0, &ready);
        if (dueInMs == 0 || ready > 0) {
            int stillRunning = 0;
            curl.multi_perform(multi_, &stillRunning);
        }
        int queued = 0;
        while (CURLMsg* message = curl.multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl.multi_remove_handle(multi_, easy);
            auto it = running_.find(easy);
            if (it == running_.end()) continue;
            finished.push_back({std::move(it->second), result, {}});
            running_.erase(it);
        }
    }
    // Handlers run after the multi handle is left alone, so they may start new requests.
    for (auto& [operation, result, text] : finished) {
        operation->GetWebRequest()->Finish(result, text);
        try {
            operation->completed.Invoke(*operation);
        } catch (const std::exception& e) {
            Log::UnhandledException(e, "web request completion");
        } catch (...) {
            Log::UnhandledUnknown("web request completion");
        }
        operation->completed.Clear();
    }
}

}  // namespace Engine
