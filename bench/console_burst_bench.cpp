// The console open on its log page while 8 threads log 1,000,000 lines at 1.2 million lines a second
// through the engine log, against the same burst with the console closed: the longest frame, the lines
// the console's queue dropped and the lines its history holds at the end. Then lines logged on the main
// thread with the log page open against the same with it closed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "console/switch_trigger.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "engine/runtime.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// 8 threads with 125,000 lines each make the 1,000,000 lines; at 1.2 million a second the burst
// lasts about 0.83 seconds.
constexpr int kThreads = 8;
constexpr int kLinesPerThread = 125000;
constexpr double kLinesPerSecond = 1.2e6;
constexpr int kMainThreadLines = 1000;

// Global so that the benchmark functions can step it; main creates it before they run and resets
// it before deleting its folder.
std::unique_ptr<Engine::Runtime> runtime;

// Leaves the console's visibility as StartConsole set it for the whole measurement.
struct NeverTrigger : Core::Log::ISwitchTrigger {
    bool Trigger() override { return false; }
};

// The four frames let the console build and lay itself out before timing starts. Each caller ends
// with Shutdown, so the next benchmark starts a fresh console.
Core::Log::ConsoleController* StartConsole(bool visible) {
    Core::Console::Startup(R"({"maxLogNum": 1000})", std::make_shared<NeverTrigger>());
    Core::Log::ConsoleController* ctrl = Core::Console::Controller();
    ctrl->SetVisible(visible);
    for (int k = 0; k < 4; ++k)
        runtime->Step();
    return ctrl;
}

// Each producer logs its share at an even pace, so that together they make kLinesPerSecond.
void Produce(int thread, Clock::time_point start) {
    const double perThread = kLinesPerSecond / kThreads;
    for (int n = 0; n < kLinesPerThread; ++n) {
        const auto due =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / perThread));
        while (Clock::now() < due)
            std::this_thread::yield();
        Engine::Log::Info("worker " + std::to_string(thread) + " line " + std::to_string(n) +
                          " of the burst, with some words after it");
    }
}

// The calling thread plays the game's main thread: it keeps stepping frames while the producers
// log, and the slowest of those frames is the result that matters.
void Burst(benchmark::State& state, bool visible) {
    Core::Log::ConsoleController* ctrl = StartConsole(visible);
    Core::Log::LogWindow& log = ctrl->GetLogWindow();
    double longest = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        // `running` is captured by reference, which is sound because the threads are joined before
        // it leaves scope.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t, start, &running] {
                Produce(t, start);
                running.fetch_sub(1, std::memory_order_release);
            });
        // Waits on the counter rather than on join, since join would block the frames being
        // measured. The acquire load pairs with the producers' release.
        while (running.load(std::memory_order_acquire) > 0) {
            const auto before = Clock::now();
            runtime->Step();
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            ++frames;
        }
        for (auto& thread : threads)
            thread.join();
        // Takes in lines logged after the loop's last frame began. It isn't counted in the longest
        // frame or the frame total.
        runtime->Step();
    }
    // Counts the notices found in the history, not the lines that were lost.
    int dropped = 0;
    for (int k = 0; k < log.AllLogs().Count(); ++k) {
        if (log.AllLogs()[k].text.find("log lines dropped") != std::string::npos) ++dropped;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["drop_notices"] = dropped;
    state.counters["history"] = log.AllLogs().Count();
    // Comes after the counters are read, because `log` belongs to the controller.
    Core::Console::Shutdown();
}

void BM_BurstConsoleOpen(benchmark::State& state) {
    Burst(state, true);
}
void BM_BurstConsoleClosed(benchmark::State& state) {
    Burst(state, false);
}

// The frame is timed along with the 1,000 lines before it, so the console's work on them is part
// of the cost. `n` runs on across iterations, which keeps every text different.
void MainThreadLogging(benchmark::State& state, bool visible) {
    StartConsole(visible);
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < kMainThreadLines; ++k)
            Engine::Log::Info("main thread line " + std::to_string(n++));
        runtime->Step();
    }
    state.SetItemsProcessed(state.iterations() * kMainThreadLines);
    Core::Console::Shutdown();
}

void BM_MainThreadLogPageOpen(benchmark::State& state) {
    MainThreadLogging(state, true);
}
void BM_MainThreadConsoleClosed(benchmark::State& state) {
    MainThreadLogging(state, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("console-burst", folder);
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    options.debugBuild = true;
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    runtime = std::make_unique<Engine::Runtime>(options);
    // Frames are laid out but not drawn: drawing costs the same with or without a burst.
    Engine::HeadlessBackend::Install(*runtime, 1334, 750).SetDrawing(false);
    // Loaded before the benchmarks, so that reading the sprite doesn't fall into the first one's
    // time.
    Core::Log::ConsoleWidgetCreator::LoadSprite("BackgroundSliced");

    // One iteration is already a full burst. Wall time is used because the logging happens on
    // other threads. Both settings add to the benchmark's name, and the ratio table below must
    // spell it with "/iterations:1/real_time".
    benchmark::RegisterBenchmark("BurstConsoleOpen", BM_BurstConsoleOpen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BurstConsoleClosed", BM_BurstConsoleClosed)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("MainThreadLogPageOpen", BM_MainThreadLogPageOpen)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MainThreadConsoleClosed", BM_MainThreadConsoleClosed)
        ->Unit(benchmark::kMillisecond);
    // Each ratio divides the second benchmark's time by the first's: 8 ms closed against 10 ms
    // open gives 0.8.
    int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"1,000,000 lines from 8 threads at 1.2 M/s, console open vs closed (closed / open; goal: the "
          "longest open frame <= 20 ms, no drop notice)",
          "BurstConsoleOpen/iterations:1/real_time", "BurstConsoleClosed/iterations:1/real_time"},
         {"main-thread logging, log page open vs console closed (closed / open; goal >= 0.8)",
          "MainThreadLogPageOpen", "MainThreadConsoleClosed"}});
    // The runtime goes first, so it no longer uses the folder when that is deleted.
    runtime.reset();
    std::filesystem::remove_all(folder);
    return rc;
}
