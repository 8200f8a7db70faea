#pragma once

#include <memory>
#include <string>

#include "console/remote/http_backend.hpp"

namespace Core::Log::Remote {

// The HTTP side: cpp-httplib in its module, opened here on first use. It reads requests, hands each to
// one handler and writes the response back (an event stream on the thread of its connection). Reads
// and writes time out after five seconds, so a peer that stops half-way is dropped; a pool of twenty
// threads bounds what the server can be made to hold.
class HttpServer {
  public:
    // The module's file name; it lies beside the executable.
    static constexpr const char* MODULE = "libkestrune_remote_http.so";

    HttpServer() = default;
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the module and binds `host`:`port` (0: any free port); false with `problem` saying why.
    bool Bind(const std::string& host, int port, std::string& problem);
    int Port() const noexcept { return backend_ ? backend_->Port() : 0; }
    // Serves on threads of its own until Stop.
    void Start(HttpBackend::Handler handler);
    // Stops accepting and waits for the connections' threads (an event stream ends when its hub closes).
    void Stop();

  private:
    std::unique_ptr<HttpBackend> backend_;
};

}  // namespace Core::Log::Remote
