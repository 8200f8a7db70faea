/*
 * Sends a POST body in one of three forms and can send it again. Each Post overload stores its
 * body in postData before it builds and sends the request, and Retry picks the matching form from
 * that variant.
 */
#include "net/http_post_task.hpp"

namespace Core {

HttpPostTask::HttpPostTask(std::string url) : HttpTask(std::move(url)) {}

void HttpPostTask::Post(const std::string& text) {
    postData = text;
    webRequest = Engine::WebRequest::Post(url, text);
    webRequest->SetUploadData(text);
    webRequest->SetRequestHeader("Content-Type", "application/json");
    Send();
}

void HttpPostTask::Post(const std::map<std::string, std::string>& form) {
    postData = form;
    webRequest = Engine::WebRequest::Post(url, form);
    Send();
}

void HttpPostTask::Post(const Engine::WebForm& form) {
    postData = form;
    webRequest = Engine::WebRequest::Post(url, form);
    Send();
}

void HttpPostTask::Retry() {
    if (const auto* text = std::get_if<std::string>(&postData)) {
        const std::string copy = *text;  // Post stores the text again
        Post(copy);
    } else if (const auto* map = std::get_if<std::map<std::string, std::string>>(&postData)) {
        // The stored map is used directly, so postData need not be assigned from its own content;
        // the form below is handled the same way.
        webRequest = Engine::WebRequest::Post(url, *map);
        Send();
    } else {
        webRequest = Engine::WebRequest::Post(url, std::get<Engine::WebForm>(postData));
        Send();
    }
}

}  // namespace Core
