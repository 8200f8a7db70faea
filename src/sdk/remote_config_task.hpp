#pragma once

#include "engine/coroutine.hpp"

namespace Core::SDK {

// Fetches the remote configuration: a plain-HTTP GET to the configuration server, sent after one frame
// and tested once a frame until done; the answer becomes message 105. A failed request logs
// "获取远程配置失败: " and the error; a bad answer (or a bad server setting) "获取远程配置异常: " and what
// was wrong. Nothing reaches the scripts then. The request is released however the task ends.
Engine::Coroutine RemoteConfigTask();

}  // namespace Core::SDK
