#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WebTest {

// What a loopback server received, one entry per request.
struct Received {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType;
    std::multimap<std::string, std::string> params;  // query and URL-encoded form fields
    httplib::MultipartFormDataMap files;
    httplib::Headers headers;
};

// A cpp-httplib server on 127.0.0.1 and a free port, serving on its own thread, recording every request.
// Routes are set up by `routes` before it starts listening.
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes, int threads = 8);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const;
    int Port() const noexcept { return port_; }
    std::vector<Received> Requests() const;
    // Requests received for `path`.
    std::vector<Received> RequestsFor(const std::string& path) const;

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

// A socket that listens on 127.0.0.1 but never accepts: connections complete in the kernel and then
// hear nothing, so requests to it can only time out. No thread involved.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string Url(const std::string& path) const;
    int Port() const noexcept { return port_; }
    // Accepts and closes every connection queued so far; returns how many there were.
    int DrainConnections();

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is refused.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string Url(const std::string& path) const;
    int Port() const noexcept { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A TCP server on 127.0.0.1 that writes back whatever each connection sends, on a thread per connection,
// until the peer closes or the server is destroyed.
class EchoListener {
  public:
    EchoListener();
    ~EchoListener();
    EchoListener(const EchoListener&) = delete;
    EchoListener& operator=(const EchoListener&) = delete;
    int Port() const noexcept { return port_; }

  private:
    void Echo(int fd) const;

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread accepting_;
    std::vector<std::thread> echoing_;  // added by the accepting thread only
};

}  // namespace WebTest
