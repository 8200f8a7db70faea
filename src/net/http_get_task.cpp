/*
 * Builds a fresh GET request for each attempt, so retrying means calling Get again.
 */
#include "net/http_get_task.hpp"

namespace Core {

HttpGetTask::HttpGetTask(std::string url) : HttpTask(std::move(url)) {}

void HttpGetTask::Get() {
    webRequest = Engine::WebRequest::Get(url);
    Send();
}

void HttpGetTask::Retry() {
    Get();
}

}  // namespace Core
