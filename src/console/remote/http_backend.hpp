#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/remote/http_message.hpp"

namespace Core::Log::Remote {

// The HTTP library behind the server, in a module of its own (http_module/) that is opened only when
// a remote console starts: the library brings OpenSSL, zlib and Brotli with it, which a run without a
// remote console must not load. The module knows nothing of the host: it reads requests, calls the
// handler and writes responses, and reads an event stream through the given function.
class HttpBackend {
  public:
    using Handler = std::function<Response(const Request&)>;
    // Appends the next events of a stream to `out` (waiting a while for one); false once it has ended.
    using StreamRead = std::function<bool(Subscription&, std::string& out)>;

    virtual ~HttpBackend() = default;
    virtual bool Bind(const std::string& host, int port, std::string& problem) = 0;
    virtual int Port() const = 0;
    virtual void Start(Handler handler, StreamRead streamRead) = 0;
    virtual void Stop() = 0;
};

// The module's one entry point.
using CreateHttpBackendFunction = HttpBackend* (*)();
inline constexpr const char* CREATE_HTTP_BACKEND = "KestruneCreateHttpBackend";

}  // namespace Core::Log::Remote
