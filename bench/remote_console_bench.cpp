// The remote console, in one run:
// - a log line's way to a connected page's stream: the time from the log call (what Lua's print does)
//   to its arrival on a loopback socket reading /api/stream, for 10,000 lines logged at random moments
//   of frames paced at the host's 65 frames per second; p50 and p99 are printed, and the p99 against
//   the goal of one frame + 5 ms;
// - a frame of a game that logs 100,000 lines a second (1,539 a frame) with one page connected,
//   against the same frame with no remote console running.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "console/controller/console.hpp"
#include "console/remote/remote_console.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 65;
constexpr int kLatencyLines = 10000;
// At 20 lines a frame, the 10,000 lines take 500 frames, about 7.7 s of paced logging.
constexpr int kLinesPerFrame = 20;
// The integer division gives 1538 and the added one rounds it up: 1539 * 65 = 100,035 lines a
// second, just over the stated rate.
constexpr int kBurstLinesPerFrame = 100000 / 65 + 1;

// A headless engine with the console started and, on request, the remote console beside it. Each
// benchmark builds its own, so the runs with and without a page differ only in `remote`, which
// stays null without one.
struct Game {
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Core::Log::Remote::RemoteConsole> remote;

    explicit Game(bool withRemote) {
        // This call also creates the temporary folder and stores its path in `folder`, which the
        // destructor deletes.
        Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("remote", folder);
        options.headless = true;
        options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
        runtime = std::make_unique<Engine::Runtime>(options);
        Engine::HeadlessBackend::Install(*runtime, 320, 240).SetDrawing(false);
        Core::MainThreadCaller::SetupTicker();
        if (withRemote) {
            std::string problem;
            // A null result means the start failed and `problem` says why. The program ends there,
            // since the callers use `remote` without checking it.
            remote = Core::Log::Remote::RemoteConsole::Start({}, *runtime, problem);
            if (!remote) {
                std::fprintf(stderr, "remote console: %s\n", problem.c_str());
                std::exit(1);
            }
        }
        Core::Console::Startup(R"({"startup": true})", nullptr, false);
    }
    // The order matters: the remote console was started with a reference to the runtime, so it
    // goes first, and the folder goes last because the runtime's data and cache directories lie
    // inside it.
    ~Game() {
        remote.reset();
        Core::Console::Shutdown();
        runtime.reset();
        std::filesystem::remove_all(folder);
    }
};

// A page reading the stream on its own thread; `onLine` gets each "log" event's data.
class StreamReader {
  public:
    // `onLine` is copied into the reading thread and runs there, so whatever it captures must
    // outlive this object and be fit for use from two threads. The view it gets points into the
    // receive buffer and is valid only during the call.
    template <typename F>
    StreamReader(int port, const std::string& token, F onLine) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::exit(1);
        std::string request = "GET /api/stream HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
        ::send(fd_, request.data(), request.size(), 0);
        thread_ = std::thread([this, onLine] {
            std::string buffer;
            char chunk[65536];
            while (!stop_.load()) {
                // The 50 ms timeout lets the loop look at `stop_` again when the stream is silent;
                // a plain blocking recv could hold up the join in the destructor.
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                buffer.append(chunk, static_cast<std::size_t>(n));
                std::size_t from = 0;
                // One read may hold several events or only part of one. Each complete event ends
                // with a blank line; an unfinished one stays in the buffer until more bytes
                // arrive.
                for (std::size_t at; (at = buffer.find("event: log\ndata: ", from)) != std::string::npos;) {
                    std::size_t end = buffer.find("\n\n", at);
                    if (end == std::string::npos) break;
                    // 17 is the length of the marker searched for: 10 for "event: log", 1 for the
                    // newline and 6 for "data: ".
                    onLine(std::string_view(buffer).substr(at + 17, end - at - 17));
                    from = end + 2;
                }
                buffer.erase(0, from);
                // Text without a finished log event is not consumed above, so it is cut once it
                // passes 1 MiB. The last 4096 bytes stay, so that a marker split between two reads
                // can still be found.
                if (buffer.size() > (1u << 20)) buffer.erase(0, buffer.size() - 4096);
            }
        });
    }
    ~StreamReader() {
        stop_.store(true);
        // Joining comes before the close because the thread still polls and reads `fd_`.
        thread_.join();
        ::close(fd_);
    }

  private:
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Takes the values by copy, so sorting leaves the caller's order alone. The index is rounded down:
// for 10,000 values and p = 0.99 it is 0.99 * 9999 = 9899. The list must not be empty.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

double latencyP99 = 0;

void BM_RemoteLineLatency(benchmark::State& state) {
    for (auto _ : state) {
        Game game(true);
        std::vector<Clock::time_point> sent(kLatencyLines);
        // Written by the reader's thread and read by this one, hence atomic. Zero means that the
        // line has not arrived.
        std::vector<std::atomic<std::int64_t>> received(kLatencyLines);
        std::atomic<int> count{0};
        // Declared after the game and the arrays, so it is destroyed first and its thread has
        // ended before anything its callback touches goes away.
        StreamReader reader(game.remote->Port(), game.remote->Token(), [&](std::string_view data) {
            std::size_t at = data.find("latency ");
            if (at == std::string_view::npos) return;
            int k = -1;
            // `k` stays -1 when no digits follow, and the range check then drops the line;
            // "latency 37" gives 37, the index into both arrays.
            std::from_chars(data.data() + at + 8, data.data() + data.size(), k);
            if (k < 0 || k >= kLatencyLines) return;
            received[k].store(Clock::now().time_since_epoch().count());
            count.fetch_add(1);
        });
        game.runtime->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the page connected
        // A fixed seed repeats the same sequence of moments on every run.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> moment(0, kFrameSeconds);
        auto frameStart = Clock::now();
        for (int frame = 0; frame * kLinesPerFrame < kLatencyLines; ++frame) {
            // Lines are logged at random moments of the frame (as a game's update does), the frame
            // ends with its late phase, and the next one starts on the 65 Hz beat.
            std::vector<double> moments(kLinesPerFrame);
            for (double& m : moments)
                m = moment(random);
            // The loop below sleeps until each moment in turn, so they have to ascend.
            std::sort(moments.begin(), moments.end());
            for (int k = 0; k < kLinesPerFrame; ++k) {
                std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(moments[k]));
                int line = frame * kLinesPerFrame + k;
                // Taken before the log call, so the cost of the call itself counts as latency.
                sent[line] = Clock::now();
                Engine::Log::Info("latency " + std::to_string(line));
            }
            // The step starts at 90% of the frame, about 13.8 ms in. If the last line came later
            // than that, the sleep returns at once and the step follows directly.
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(kFrameSeconds * 0.9));
            game.runtime->Step();
            // Advancing by a fixed amount instead of reading the clock keeps one late frame from
            // shifting all the later ones.
            frameStart +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        }
        // The last lines may still be on their way, so frames go on until all are counted or 5 s
        // have passed.
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (count.load() < kLatencyLines && Clock::now() < deadline) {
            game.runtime->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<double> ms;
        for (int k = 0; k < kLatencyLines; ++k) {
            std::int64_t at = received[k].load();
            // A line that never arrived has no latency and is left out of the percentiles; the
            // "received" counter shows how many they rest on.
            if (at)
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::duration(at) -
                                                                       sent[k].time_since_epoch())
                                 .count());
        }
        if (ms.empty()) {
            state.SkipWithError("no line reached the page");
            return;
        }
        latencyP99 = Percentile(ms, 0.99);
        state.counters["p50_ms"] = Percentile(ms, 0.5);
        state.counters["p99_ms"] = latencyP99;
        state.counters["received"] = static_cast<double>(ms.size());
        // Manual time is given in seconds. Reporting the p99 as the iteration's time is what lets
        // the ratio in main compare it with the goal.
        state.SetIterationTime(latencyP99 / 1000);
    }
}
BENCHMARK(BM_RemoteLineLatency)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The goal the p99 is held against: one frame plus 5 ms.
void BM_LatencyGoal_OneFramePlus5ms(benchmark::State& state) {
    // No work is done here; the reported time is the constant 15.4 ms + 5 ms = 20.4 ms.
    for (auto _ : state)
        state.SetIterationTime(kFrameSeconds + 0.005);
}
BENCHMARK(BM_LatencyGoal_OneFramePlus5ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times unpaced frames, each made of the burst of log calls and the step after it. Startup and 20
// warm-up frames stay outside the timed loop.
void BurstFrames(benchmark::State& state, bool withRemote) {
    Game game(withRemote);
    std::atomic<std::int64_t> read{0};
    std::unique_ptr<StreamReader> reader;
    if (withRemote)
        reader = std::make_unique<StreamReader>(game.remote->Port(), game.remote->Token(),
                                                [&](std::string_view) { read.fetch_add(1); });
    std::string line = "2026-12-24 21:00:00,000 INFO - player 1234 picked up item 42 at (3, 4) #";
    for (int k = 0; k < 20; ++k)
        game.runtime->Step();
    for (auto _ : state) {
        for (int k = 0; k < kBurstLinesPerFrame; ++k) {
            // The fixed text up to and including "#" is 72 characters long, so this cuts off the
            // previous number before the next is added: "#17" becomes "#18".
            line.resize(72);
            line += std::to_string(k);
            Engine::Log::Info(line);
        }
        game.runtime->Step();
    }
    state.SetItemsProcessed(state.iterations() * kBurstLinesPerFrame);
    if (withRemote) state.counters["lines_read_by_page"] = static_cast<double>(read.load());
}

void BM_Frame100kLinesPerSecond_OnePage(benchmark::State& state) {
    BurstFrames(state, true);
}
void BM_Frame100kLinesPerSecond_NoRemoteConsole(benchmark::State& state) {
    BurstFrames(state, false);
}
BENCHMARK(BM_Frame100kLinesPerSecond_OnePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Frame100kLinesPerSecond_NoRemoteConsole)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registrations exactly, including the suffixes that Iterations,
    // MinTime and UseManualTime add; otherwise the ratio is printed as not measured.
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"line to page p99 against one frame + 5 ms (above 1: within the goal)",
          "BM_RemoteLineLatency/iterations:1/manual_time",
          "BM_LatencyGoal_OneFramePlus5ms/iterations:1/manual_time"},
         {"frame with a page connected against none (at least 0.91 to be within 1.1x)",
          "BM_Frame100kLinesPerSecond_OnePage/min_time:1.000",
          "BM_Frame100kLinesPerSecond_NoRemoteConsole/min_time:1.000"}});
}
