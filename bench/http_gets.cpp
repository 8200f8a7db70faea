// 1,000 GETs with 64 in flight against one loopback server: through HttpUtil and the frame loop, against
// libcurl's multi interface driven directly. And the main thread's cost of a frame with 64 requests in
// flight, against an idle frame.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.hpp"
#include "net/http_util.hpp"
#include "support/ratio_main.hpp"
#include "web/web_request.hpp"

namespace {

constexpr int kRequests = 1000;
constexpr int kInFlight = 64;

// cpp-httplib listens with a backlog of 5, so 64 connections opened at once would mostly wait for SYN
// retransmits; listening again on its socket widens the queue.
void WidenBacklog(int port) {
    // The socket is found by trying descriptors 0 to 1023; numbers that are not open or not
    // listening sockets fail the test below and are skipped.
    for (int fd = 0; fd < 1024; ++fd) {
        int accepting = 0;
        socklen_t length = sizeof accepting;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) != 0 || !accepting) continue;
        sockaddr_in address{};
        socklen_t addressLength = sizeof address;
        // The port is stored in network byte order, hence ntohs. Comparing it keeps other
        // listening sockets of the process untouched; calling listen again on the match only
        // replaces its queue length.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            ::listen(fd, 1024);
        }
    }
}

class Server {
  public:
    Server() {
        // A kept-alive connection occupies a worker thread in cpp-httplib, so the pool needs at
        // least 64; this makes 72. The server takes ownership of the returned pool.
        server_.new_task_queue = [] { return new httplib::ThreadPool(kInFlight + 8); };
        server_.set_tcp_nodelay(true);
        // A limit this high keeps the server from closing connections during the run, which would
        // add reconnects to the measured time.
        server_.set_keep_alive_max_count(1000000);
        server_.Get("/item", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"id":7,"name":"sword","price":120})", "application/json");
        });
        // bind_to_any_port already puts the socket into the listening state, which is why
        // WidenBacklog can find it before the accept loop starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        WidenBacklog(port_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waiting here means callers get a server that accepts, and that the destructor's stop
        // reaches a running loop.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // stop makes listen_after_bind return; joining before that would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/item"; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

Server& TheServer() {
    // Started on first use and shared by both GET benchmarks, so a run filtered to the frame
    // benchmarks never starts it.
    static Server server;
    return server;
}

Engine::RuntimeOptions QuietOptions() {
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedDeltaTime = 0.016;
    options.logToStderr = false;
    options.logToFile = false;
    options.persistentDataDir = std::filesystem::temp_directory_path() / "kestrune-bench-http";
    return options;
}

void BM_HttpUtilGets(benchmark::State& state) {
    const std::string url = TheServer().Url();
    Engine::Runtime runtime(QuietOptions());
    for (auto _ : state) {
        int started = 0, done = 0, failed = 0;
        // A std::function, because the completion callback has to call startOne again by name. The
        // callbacks hold references to this iteration's locals, so the iteration must not end
        // before every request has reported.
        std::function<void()> startOne = [&] {
            ++started;
            Core::HttpUtil::Get(url, [&](bool res, const std::string&, const std::string&) {
                ++done;
                if (!res) ++failed;
                // 64 requests start up front and each completion starts one more. After 936
                // completions all 1000 are started, and the last 64 only count down.
                if (started < kRequests) startOne();
            });
        };
        for (int i = 0; i < kInFlight; ++i)
            startOne();
        // Failed requests count as done too, so a failure cannot keep this loop waiting.
        while (done < kRequests)
            runtime.Step();
        if (failed) state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
// Much of the work happens off this thread, so CPU time would understate it. UseRealTime also adds
// the "/real_time" suffix that main's pairs depend on.
BENCHMARK(BM_HttpUtilGets)->UseRealTime()->Unit(benchmark::kMillisecond);

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
    // libcurl may deliver a body in several pieces, hence the append. Returning anything but the
    // full byte count would make it abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void BM_CurlMultiGets(benchmark::State& state) {
    const std::string url = TheServer().Url();
    // The multi handle keeps the connection pool. Living outside the loop, it lets new easy
    // handles reuse connections, in later iterations as well.
    CURLM* multi = curl_multi_init();
    // Sized once and never resized, because libcurl holds pointers to the elements while transfers
    // run.
    std::vector<std::string> bodies(kRequests);
    for (auto _ : state) {
        int started = 0, done = 0, failed = 0;
        auto startOne = [&] {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_TIMEOUT, 6L);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
            // started is read before it is incremented, so requests use bodies 0 to 999, one each.
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[started]);
            curl_multi_add_handle(multi, easy);
            ++started;
        };
        for (int i = 0; i < kInFlight; ++i)
            startOne();
        while (done < kRequests) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The message is invalid once its handle is removed, so the handle is copied and
                // the result read before that. The replacement starts after the removal, keeping
                // at most 64 in flight.
                CURL* easy = message->easy_handle;
                if (message->data.result != CURLE_OK) ++failed;
                curl_multi_remove_handle(multi, easy);
                curl_easy_cleanup(easy);
                ++done;
                if (started < kRequests) startOne();
            }
            // Sleeps until a socket is ready, for at most 100 ms. It is skipped after the last
            // completion, when there is nothing left to wait for.
            if (done < kRequests) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        if (failed) state.SkipWithError("a request failed");
        // Append only adds, so uncleared bodies would grow with every iteration.
        for (auto& body : bodies)
            body.clear();
    }
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_CurlMultiGets)->UseRealTime()->Unit(benchmark::kMillisecond);

// A listening socket that never accepts, so requests to it stay in flight.
class SilentListener {
  public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the kernel picks a free one; getsockname
        // reads it back below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The kernel completes connections into this queue without an accept. Room for 256 is
        // ample for the 64 requests.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 4 * kInFlight) != 0) {
            throw std::runtime_error("the silent listener could not listen");
        }
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

void BM_FrameWith64InFlight(benchmark::State& state) {
    // Declared before the runtime and so destroyed after it: the socket stays open until the
    // runtime is gone.
    SilentListener silent;
    Engine::Runtime runtime(QuietOptions());
    std::vector<std::shared_ptr<Engine::WebRequest>> pending;
    for (int i = 0; i < kInFlight; ++i) {
        auto request = Engine::WebRequest::Get(silent.Url());
        request->SendWebRequest();
        pending.push_back(request);
    }
    for (int i = 0; i < 20; ++i)
        runtime.Step();  // connected and waiting
    for (auto _ : state)
        runtime.Step();
    // A finished request would mean that some timed frames carried fewer than 64, so the result is
    // reported as an error.
    for (const auto& request : pending) {
        if (request->IsDone()) state.SkipWithError("a request finished early");
    }
}
BENCHMARK(BM_FrameWith64InFlight)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    // The same options as the loaded case and no requests, so the difference between the two is
    // the cost of the requests.
    Engine::Runtime runtime(QuietOptions());
    for (auto _ : state)
        runtime.Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The first pair needs the "/real_time" suffix; the frame benchmarks do not use real time and
    // keep their plain names.
    return BenchSupport::RunWithRatios(argc, argv,
                                       {
                                           {"1,000 GETs, 64 in flight: HttpUtil against curl multi",
                                            "BM_HttpUtilGets/real_time", "BM_CurlMultiGets/real_time"},
                                           {"frame with 64 requests in flight against an idle frame",
                                            "BM_FrameWith64InFlight", "BM_IdleFrame"},
                                       });
}
