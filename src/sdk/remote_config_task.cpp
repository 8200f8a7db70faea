#include "sdk/remote_config_task.hpp"

#include <chrono>
#include <future>
#include <memory>

#include "base/log.hpp"
#include "sdk/sdk_manager.hpp"
#include "sdk/sdk_message.hpp"
#include "sdk/sdk_proxy.hpp"
#include "web/web_request.hpp"

namespace Core::SDK {

namespace {

// Answers up to this size are read within the frame (well under a millisecond); larger ones on a thread.
constexpr std::size_t kParseInFrameBytes = 256u << 10;

}  // namespace

Engine::Coroutine RemoteConfigTask() {
    std::shared_ptr<Engine::WebRequest> request;
    try {
        request = Engine::WebRequest::Get(SDKManager::ConfigUrl());
        co_await Engine::NextFrame();
        request->SendWebRequest();
        while (!request->IsDone())
            co_await Engine::NextFrame();
        if (!request->IsHttpError() && !request->IsNetworkError()) {
            std::string message;
            if (request->Text().size() <= kParseInFrameBytes) {
                message = SdkMessage::RemoteConfigFromServer(request->Text());
            } else {
                // A large answer takes longer than a frame to read: a thread of its own reads it while the
                // task looks once a frame. Nothing touches the finished request meanwhile, and `parsed`,
                // declared after it, waits for the thread before the request can go. Errors come back
                // through get().
                auto parsed = std::async(std::launch::async, [body = std::string_view(request->Text())] {
                    return SdkMessage::RemoteConfigFromServer(body);
                });
                while (parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    co_await Engine::NextFrame();
                message = parsed.get();
            }
            SDKProxy::Instance()->OnSDKMessage(message);
        } else {
            Engine::Log::Error("获取远程配置失败: " + request->Error());
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("获取远程配置异常: ") + e.what());
    }
}

}  // namespace Core::SDK
