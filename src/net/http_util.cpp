/*
 * Starts HTTP tasks for callers that want only a callback, and looks up the machine's IPv4
 * address. Each request gets its own task, held here by a local pointer until the pending request
 * takes over ownership.
 */
#include "net/http_util.hpp"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "net/http_get_task.hpp"
#include "net/http_local_ip.hpp"
#include "net/http_post_task.hpp"

namespace Core {

namespace {
template <typename Body>
void PostWith(const std::string& url, const Body& body, const HttpCompletedAction& callback) {
    auto task = std::make_shared<HttpPostTask>(url);
    // Added before the send, so that the task has its callback whenever the result comes.
    task->CompletedAction.Add(callback);
    task->Post(body);
}
}  // namespace

void HttpUtil::Get(const std::string& url, const HttpCompletedAction& callback) {
    auto task = std::make_shared<HttpGetTask>(url);
    task->CompletedAction.Add(callback);
    task->Get();
}

void HttpUtil::Post(const std::string& url, const std::string& text, const HttpCompletedAction& callback) {
    PostWith(url, text, callback);
}

void HttpUtil::Post(const std::string& url, const std::map<std::string, std::string>& form,
                    const HttpCompletedAction& callback) {
    PostWith(url, form, callback);
}

void HttpUtil::Post(const std::string& url, const Engine::WebForm& form,
                    const HttpCompletedAction& callback) {
    PostWith(url, form, callback);
}

std::optional<std::string> HttpUtil::GetLocalIp() {
    char hostName[256] = {};
    // One byte is held back, so a name cut to fit still ends in the zero set by the initializer.
    if (gethostname(hostName, sizeof hostName - 1) != 0) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &list) != 0) return std::nullopt;
    // Frees the list on return, after FirstIpv4Address has made its own string.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(list, &freeaddrinfo);
    return FirstIpv4Address(list);
}

}  // namespace Core
