// The console's controller side, in one run:
// - log lines from 4 threads into the console's queue and drained into the log window, against
//   spdlog's asynchronous logger with a null sink (both deliver every line; a full queue makes our
//   producers try again, as spdlog's blocking policy waits);
// - a frame of the open console (controller, log window, view, drawing) holding 100,000 lines
//   against the same with 100 lines, a new line logged each frame;
// - one keystroke's suggestion pass with 1,000 registered commands.
#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "console/switch_trigger.hpp"
#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "engine/runtime.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

// One iteration passes 4 x 50,000 = 200,000 lines in both the queue and the spdlog benchmark, so
// their times compare directly.
constexpr int kThreads = 4;
constexpr int kLinesPerThread = 50000;
const char* const kLine = "2026-12-24 21:00:00,000 INFO - player 1234 picked up item 42 at (3, 4)";

std::unique_ptr<Engine::Runtime> runtime;

// Four producers push while the benchmark's own thread drains, as the main thread would. The
// window is made anew in each iteration, so its setup is timed too, as the pool's is for spdlog.
void BM_ConsoleQueue_4Threads(benchmark::State& state) {
    std::uint64_t delivered = 0;
    for (auto _ : state) {
        Core::Log::LogWindow window(1000);
        window.Start(nullptr);
        window.OnShow();
        auto queue = window.ThreadLogs();
        std::atomic<int> running{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&queue, &running] {
                // A push that finds the queue full is repeated until it succeeds; yielding gives
                // the draining thread a chance to make room.
                for (int n = 0; n < kLinesPerThread; ++n)
                    while (!queue->TryPush(kLine, {}, Engine::LogType::Log))
                        std::this_thread::yield();
                running.fetch_sub(1, std::memory_order_release);
            });
        while (running.load(std::memory_order_acquire) > 0)
            delivered += window.DrainThreadLogs();
        for (auto& thread : threads)
            thread.join();
        // Picks up lines pushed between the loop's last drain and the moment the counter reached
        // zero. Without it the delivered total could fall short.
        delivered += window.DrainThreadLogs();
        // The count is thrown away, because refused pushes were tried again and no line was lost.
        queue->TakeDropped();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(delivered));
}

// The pool has 16,384 slots and one worker, matching the single draining thread above. With the
// blocking policy a full queue makes the producers wait instead of losing lines.
void BM_SpdlogAsyncNull_4Threads(benchmark::State& state) {
    std::uint64_t lines = 0;
    for (auto _ : state) {
        auto pool = std::make_shared<spdlog::details::thread_pool>(16384, 1);
        auto logger =
            std::make_shared<spdlog::async_logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>(),
                                                   pool, spdlog::async_overflow_policy::block);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&logger] {
                for (int n = 0; n < kLinesPerThread; ++n)
                    logger->info(kLine);
            });
        for (auto& thread : threads)
            thread.join();
        // Letting go of the logger and the pool inside the loop puts the wait for the last queued
        // lines into the measured time, like the final drain above.
        logger.reset();
        pool.reset();  // joins the worker once the queue is empty
        lines += static_cast<std::uint64_t>(kThreads) * kLinesPerThread;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(lines));
}

// Keeps the console open for the whole run, as the frame benchmark needs.
struct NeverTrigger : Core::Log::ISwitchTrigger {
    bool Trigger() override { return false; }
};

// The history limit equals the number of lines, so 100,000 gives {"maxLogNum": 100000} and the
// history is filled to its limit before timing starts.
void BM_OpenConsoleFrame(benchmark::State& state, int lines) {
    Core::Console::Startup(R"({"maxLogNum": )" + std::to_string(lines) + "}",
                           std::make_shared<NeverTrigger>());
    Core::Log::ConsoleController* ctrl = Core::Console::Controller();
    ctrl->SetVisible(true);
    Core::Log::LogWindow& log = ctrl->GetLogWindow();
    for (int k = 0; k < lines; ++k) {
        log.ThreadPushLog("line " + std::to_string(k) + " of the history", {}, Engine::LogType::Log);
        if (k % 1000 == 999) log.DrainThreadLogs();
    }
    log.DrainThreadLogs();
    // Lets the view take in the filled history, so that the timed frames carry just one new line
    // each.
    for (int k = 0; k < 4; ++k)
        runtime->Step();
    int n = 0;
    for (auto _ : state) {
        log.ThreadPushLog("new line " + std::to_string(n++), {}, Engine::LogType::Warning);
        runtime->Step();
    }
    // Reported so that a reader can check the list really had the length the benchmark's name
    // claims.
    state.counters["rows"] = log.ViewLogs().Count();
    Core::Console::Shutdown();
}

// Uses a controller of its own, apart from the global console. Of cmd0 to cmd999, eleven names
// begin with "cmd12": cmd12 itself and cmd120 to cmd129. The second text is a full command name
// with one argument typed.
void BM_SuggestPass_1000Commands(benchmark::State& state) {
    Core::Log::ConsoleController ctrl(100);
    ctrl.Start(false);
    for (int k = 0; k < 1000; ++k)
        ctrl.GetCommander().AddCommand("cmd" + std::to_string(k), "command number " + std::to_string(k),
                                       [](int, float) {}, {"count", "scale"});
    const char* texts[] = {"cmd12", "cmd123 4 "};
    int k = 0;
    for (auto _ : state) {
        // The two texts alternate, so a call doesn't get the same input as the one before it.
        ctrl.OnInputSuggestCommand(texts[k++ & 1]);
        benchmark::DoNotOptimize(ctrl.SuggestInfos().size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("console-ctl", folder);
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    options.debugBuild = true;
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    runtime = std::make_unique<Engine::Runtime>(options);
    Engine::HeadlessBackend::Install(*runtime, 1334, 750);
    Core::Log::ConsoleWidgetCreator::LoadSprite("BackgroundSliced");

    // Wall time is measured because the producers work on other threads; it adds "/real_time" to
    // the name, which the ratio table below has to repeat.
    benchmark::RegisterBenchmark("ConsoleQueue_4Threads", BM_ConsoleQueue_4Threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SpdlogAsyncNull_4Threads", BM_SpdlogAsyncNull_4Threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenConsoleFrame_100000", BM_OpenConsoleFrame, 100000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("OpenConsoleFrame_100", BM_OpenConsoleFrame, 100)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SuggestPass_1000Commands", BM_SuggestPass_1000Commands)
        ->Unit(benchmark::kMicrosecond);
    // A ratio is the second benchmark's time over the first's. A goal of 0.67 lets the frame with
    // 100,000 lines take about 1.5 times as long as the one with 100.
    int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"log lines from 4 threads, console queue vs spdlog async null sink (goal >= 10)",
          "ConsoleQueue_4Threads/real_time", "SpdlogAsyncNull_4Threads/real_time"},
         {"open console frame, 100,000 lines vs 100 (100 / 100,000; goal >= 0.67)", "OpenConsoleFrame_100000",
          "OpenConsoleFrame_100"}});
    // Destroyed before its folder is deleted, and before static objects are torn down at exit.
    runtime.reset();
    std::filesystem::remove_all(folder);
    return rc;
}
