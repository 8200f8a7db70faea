/*
 * Waits for one web request by testing it once a frame, then turns the answer into a message for
 * the scripts.
 */
#include "sdk/remote_config_task.hpp"

#include <memory>

#include "engine/log.hpp"
#include "sdk/sdk_manager.hpp"
#include "sdk/sdk_message.hpp"
#include "sdk/sdk_proxy.hpp"
#include "web/web_request.hpp"

namespace Core::SDK {

Engine::Coroutine RemoteConfigTask() {
    std::shared_ptr<Engine::WebRequest> request;
    try {
        // Kept inside the try because ConfigUrl throws when the server settings are unusable.
        request = Engine::WebRequest::Get(SDKManager::ConfigUrl());
        co_await Engine::NextFrame();
        request->SendWebRequest();
        while (!request->IsDone())
            co_await Engine::NextFrame();
        if (!request->IsHttpError() && !request->IsNetworkError()) {
            // The whole answer is checked here first, so a bad member throws before OnSDKMessage
            // is reached.
            std::string message = SdkMessage::RemoteConfigFromServer(request->Text());
            SDKProxy::Instance()->OnSDKMessage(message);
        } else {
            Engine::Log::Error("获取远程配置失败: " + request->Error());
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("获取远程配置异常: ") + e.what());
    }
}

}  // namespace Core::SDK
