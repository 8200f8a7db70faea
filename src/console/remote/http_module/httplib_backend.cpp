// The remote console's HTTP side on cpp-httplib, built as a module that the host opens on first use.
#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "console/remote/http_backend.hpp"

namespace Core::Log::Remote {

namespace {

constexpr int kThreads = 20;  // the streams' eight and room for requests beside them
constexpr int kTimeoutSeconds = 5;

Request ToRequest(const httplib::Request& in) {
    Request out;
    out.method = in.method;
    out.path = in.path;
    out.body = in.body;
    out.headers.reserve(in.headers.size());
    for (const auto& [key, value] : in.headers) {
        // The library adds the peer's and its own address as headers; they were not sent.
        if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT")
            continue;
        out.headers.emplace_back(key, value);
    }
    return out;
}

class HttplibBackend final : public HttpBackend {
  public:
    HttplibBackend() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server_.set_read_timeout(kTimeoutSeconds, 0);
        server_.set_write_timeout(kTimeoutSeconds, 0);
        server_.set_keep_alive_timeout(kTimeoutSeconds);
        server_.set_keep_alive_max_count(100);
        server_.set_payload_max_length(64 * 1024);
        server_.set_tcp_nodelay(true);
        // Address reuse for a quick restart, but not the library's port sharing: a second game on the
        // same port must fail to start, not take half of the first one's connections.
        server_.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
    }
    ~HttplibBackend() override { Stop(); }

    bool Bind(const std::string& host, int port, std::string& problem) override {
        const bool v6 = host.find(':') != std::string::npos;
        if (v6) server_.set_address_family(AF_INET6);
        errno = 0;
        int bound =
            port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
        if (bound <= 0) {
            int error = errno;
            problem = "cannot listen on " + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
            if (error) problem += std::string(": ") + std::strerror(error);
            if (error == EADDRINUSE) problem += " (another program uses the port: give another one)";
            return false;
        }
        port_ = bound;
        return true;
    }

    int Port() const override { return port_; }

    void Start(Handler handler, StreamRead streamRead) override {
        auto adapt = [handler = std::move(handler), streamRead = std::move(streamRead)](
                         const httplib::Request& request, httplib::Response& response) {
            Write(handler(ToRequest(request)), response, streamRead);
        };
        // Every method and path reaches the one handler, which routes and refuses by itself.
        server_.Get(".*", adapt);
        server_.Post(".*", adapt);
        server_.Put(".*", adapt);
        server_.Patch(".*", adapt);
        server_.Delete(".*", adapt);
        server_.Options(".*", adapt);
        listener_ = std::thread([this] { server_.listen_after_bind(); });
    }

    void Stop() override {
        if (!listener_.joinable()) return;
        server_.stop();
        listener_.join();
    }

  private:
    static void Write(const Response& in, httplib::Response& out, const StreamRead& streamRead) {
        out.status = in.status;
        for (const auto& [key, value] : in.headers)
            out.set_header(key, value);
        out.set_header("Cache-Control", "no-store");
        out.set_header("X-Content-Type-Options", "nosniff");
        if (!in.stream) {
            out.set_content(in.body, in.contentType);
            return;
        }
        std::shared_ptr<Subscription> subscription = in.stream;
        out.set_chunked_content_provider(in.contentType,
                                         [subscription, streamRead](std::size_t, httplib::DataSink& sink) {
                                             std::string events;
                                             if (!streamRead(*subscription, events)) {
                                                 sink.done();
                                                 return true;
                                             }
                                             // A comment line when nothing happened: a peer that went away
                                             // shows as a failed write.
                                             if (events.empty()) events = ":\n\n";
                                             return sink.write(events.data(), events.size());
                                         });
    }

    httplib::Server server_;
    std::thread listener_;
    int port_ = 0;
};

}  // namespace

}  // namespace Core::Log::Remote

extern "C" __attribute__((visibility("default"))) Core::Log::Remote::HttpBackend*
KestruneCreateHttpBackend() {
    return new Core::Log::Remote::HttplibBackend();
}
