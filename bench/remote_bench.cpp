// Remotes from Lua, each against its baseline in the same run:
// - round trips of 64-byte u32be messages through a remote (Send, then OnReceive in the late phase of a
//   frame, which sends the next) against plain LuaJIT with LuaSocket doing the same in a blocking loop
//   (a bare lua_State of the same LuaJIT with Debian's socket.core), both against one echo server;
// - frames at 65 per second while 20,000 messages a second arrive, against idle frames: the frame time
//   (start to start) and the work of a frame, printed as counters.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/frame_event_proxy.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/state.hpp"
#include "script_api/script_api.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRoundTrips = 100000;
constexpr int kMessageSize = 64;

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

// Writes back what arrives, on a thread per connection, with blocking calls: the same peer for both.
class EchoServer {
  public:
    EchoServer() : listener_(ListenOnLoopback(port_)) {
        thread_ = std::thread([this] {
            for (;;) {
                int fd = ::accept(listener_, nullptr, nullptr);
                if (fd < 0) return;
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::thread([fd] {
                    char buffer[65536];
                    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                        for (ssize_t at = 0; at < n;) {
                            ssize_t w =
                                ::send(fd, buffer + at, static_cast<std::size_t>(n - at), MSG_NOSIGNAL);
                            if (w <= 0) break;
                            at += w;
                        }
                    }
                    ::close(fd);
                }).detach();
            }
        });
        thread_.detach();  // serves until the process ends
    }
    int Port() const { return port_; }

  private:
    int port_ = 0;
    int listener_;
    std::thread thread_;
};

EchoServer& Echo() {
    static EchoServer server;
    return server;
}

// The host: a headless runtime, the dispatcher on the late phase and a Lua state with the script API.
struct Host {
    Host() {
        std::filesystem::path folder;
        runtime = std::make_unique<Engine::Runtime>(BenchSupport::QuietRuntimeOptions("remote", folder));
        Core::MainThreadCaller::SetupTicker();
        Core::Lua::BindApi(state);
    }
    // Runs `script` with the port as its argument, then frames until it has set `done`.
    void Run(const char* script, int port) {
        state.DoString(std::string("load([==[") + script + "]==])(" + std::to_string(port) + ")", "=bench");
        FramesUntilDone();
    }
    // Frames until the Lua global `done` is true.
    void FramesUntilDone() {
        lua_State* L = state.L();
        for (;;) {
            lua_getglobal(L, "done");
            bool done = lua_toboolean(L, -1);
            lua_pop(L, 1);
            if (done) return;
            runtime->Step();
        }
    }
    std::unique_ptr<Engine::Runtime> runtime;
    LuaBind::LuaState state;
};

Host& SharedHost() {
    static Host host;
    return host;
}

// The game's side: RoundTrips(n, window) keeps `window` messages in flight until n have come back (the
// window is topped up from OnReceive, in the late phase); `done` turns true at the end.
const char* kRemoteScript = R"(
    local port = ...
    remote = Core.Net.Remote.New("bench")
    remote:Initial(Core.Net.RemoteManager.Instance:CreateConnection("", 0))
    remote:SetFraming("u32be")
    local message = string.rep("m", 64)
    local sent, back, total = 0, 0, 0
    local function top(window)
        while sent < total and sent - back < window and remote:Send(message) do sent = sent + 1 end
    end
    local window = 1
    remote:OnReceive(function(data)
        back = back + 1
        if back == total then done = true else top(window) end
    end)
    remote:OnConnect(function(code) done = code == 0 end)
    done = false
    remote:Connect("127.0.0.1", port)
    function RoundTrips(n, inFlight)
        sent, back, total, window, done = 0, 0, n, inFlight, false
        top(window)
    end
)";

void RoundTripsThroughARemote(benchmark::State& s, int window) {
    Host& host = SharedHost();
    static bool connected = false;
    if (!connected) {
        connected = true;
        host.Run(kRemoteScript, Echo().Port());
    }
    lua_State* L = host.state.L();
    for (auto _ : s) {
        lua_getglobal(L, "RoundTrips");
        lua_pushinteger(L, kRoundTrips);
        lua_pushinteger(L, window);
        lua_call(L, 2, 0);
        host.FramesUntilDone();
    }
    s.SetItemsProcessed(s.iterations() * kRoundTrips);
}
// As a game sends: every message at once (Send is never blocking), the answers counted as they come.
void BM_RoundTripsThroughARemote(benchmark::State& s) {
    RoundTripsThroughARemote(s, kRoundTrips);
}
// One message in flight: each answer's callback sends the next, so every round trip costs a frame and
// the hand-over to and from the socket's threads.
void BM_PingPongThroughARemote(benchmark::State& s) {
    RoundTripsThroughARemote(s, 1);
}
BENCHMARK(BM_PingPongThroughARemote)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RoundTripsThroughARemote)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Plain LuaJIT and LuaSocket: send a frame, read the 4-byte prefix, read the body, in a blocking loop.
const char* kLuaSocketScript = R"(
    local port, n = ...
    local socket = require("socket")
    local client = assert(socket.connect("127.0.0.1", port))
    client:setoption("tcp-nodelay", true)
    local frame = "\0\0\0\64" .. string.rep("m", 64)
    local byte = string.byte
    for _ = 1, n do
        assert(client:send(frame))
        local prefix = assert(client:receive(4))
        local a, b, c, d = byte(prefix, 1, 4)
        local body = assert(client:receive(((a * 256 + b) * 256 + c) * 256 + d))
    end
    client:close()
)";

void BM_RoundTripsThroughLuaSocket(benchmark::State& s) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L,
                  "package.path = '/usr/share/lua/5.1/?.lua;' .. package.path "
                  "package.cpath = '/usr/lib/x86_64-linux-gnu/lua/5.1/?.so;' .. package.cpath");
    if (luaL_loadstring(L, kLuaSocketScript) != 0) {
        s.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int script = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, script);
        lua_pushinteger(L, Echo().Port());
        lua_pushinteger(L, kRoundTrips);
        if (lua_pcall(L, 2, 0, 0) != 0) {
            s.SkipWithError(lua_tostring(L, -1));  // LuaSocket missing: lua-socket in install-deps
            break;
        }
    }
    lua_close(L);
    s.SetItemsProcessed(s.iterations() * kRoundTrips);
}
BENCHMARK(BM_RoundTripsThroughLuaSocket)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Frames at 65 per second (each started on its own schedule, as the engine paces them), with or without
// 20,000 messages a second arriving at a remote whose Lua callback counts them. Time per iteration is the
// frame time, start to start; "work_us" is the part of it spent in the frame.
constexpr int kFramesPerRun = 130;  // two seconds
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 65);

const char* kCountingScript = R"(
    local port = ...
    counter = Core.Net.Remote.New("counter")
    counter:Initial(Core.Net.RemoteManager.Instance:CreateConnection("", 0))
    counter:SetFraming("u32be")
    received, done = 0, false
    counter:OnReceive(function(data) received = received + 1 end)
    counter:OnConnect(function(code) done = code == 0 end)
    counter:Connect("127.0.0.1", port)
)";

// Accepts one connection and, while `sending`, writes 20 u32be messages of 64 bytes every millisecond.
class Sender {
  public:
    Sender() : listener_(ListenOnLoopback(port_)) {
        thread_ = std::thread([this] {
            int fd = ::accept(listener_, nullptr, nullptr);
            std::string frame = std::string("\0\0\0\x40", 4) + std::string(64, 's');
            std::string burst;
            for (int i = 0; i < 20; ++i)
                burst += frame;
            auto next = Clock::now();
            while (!stop_) {
                next += 1ms;
                std::this_thread::sleep_until(next);
                if (sending_) {
                    ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
                    sent_ += 20;
                }
            }
            ::close(fd);
        });
    }
    ~Sender() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }
    std::atomic<bool> sending_{false};
    std::atomic<long> sent_{0};

  private:
    int port_ = 0;
    int listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

Sender& SharedSender() {
    static Sender sender;
    static bool connected = false;
    if (!connected) {
        connected = true;
        Host& host = SharedHost();
        host.Run(kCountingScript, sender.Port());
    }
    return sender;
}

void PacedFrames(benchmark::State& s, bool traffic) {
    Host& host = SharedHost();
    Sender& sender = SharedSender();
    sender.sending_ = traffic;
    std::this_thread::sleep_for(50ms);
    double work = 0;
    long frames = 0;
    const long sentBefore = sender.sent_;
    for (auto _ : s) {
        auto start = Clock::now();
        for (int i = 0; i < kFramesPerRun; ++i) {
            auto frameStart = Clock::now();
            host.runtime->Step();
            work += std::chrono::duration<double, std::micro>(Clock::now() - frameStart).count();
            ++frames;
            std::this_thread::sleep_until(start + (i + 1) * kFrame);
        }
    }
    sender.sending_ = false;
    s.counters["work_us"] = work / static_cast<double>(frames);
    s.counters["msgs_per_s"] =
        benchmark::Counter(static_cast<double>(sender.sent_ - sentBefore), benchmark::Counter::kIsRate);
    s.SetItemsProcessed(s.iterations() * kFramesPerRun);
}

void BM_FramesWithIncomingMessages(benchmark::State& s) {
    PacedFrames(s, true);
}
void BM_IdleFrames(benchmark::State& s) {
    PacedFrames(s, false);
}
BENCHMARK(BM_IdleFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FramesWithIncomingMessages)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"100000 round trips of 64-byte messages: a remote vs LuaJIT+LuaSocket's blocking loop",
          "BM_RoundTripsThroughARemote/iterations:3/real_time",
          "BM_RoundTripsThroughLuaSocket/iterations:3/real_time"},
         {"the same, one message in flight through the remote",
          "BM_PingPongThroughARemote/iterations:3/real_time",
          "BM_RoundTripsThroughLuaSocket/iterations:3/real_time"},
         {"frame time with 20000 incoming messages/s vs idle (>= 0.91 means <= 1.1x)",
          "BM_FramesWithIncomingMessages/iterations:1/real_time", "BM_IdleFrames/iterations:1/real_time"}});
}
