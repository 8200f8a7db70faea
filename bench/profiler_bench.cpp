// What the profiler costs, in one run:
// - one scope while profiling is off, against the same loop without it (what compiling the scopes out
//   saves), and one scope while it is on;
// - a frame of the demo game (headless and not drawn, in this process) with profiling off, against the same
// with the
//   trace recorder on; from the scopes a demo frame holds and the cost of one scope that is off follows
//   the demo's frame time against a build without scopes;
// - a trace of 10,000 frames, each with the events of a demo frame, recorded and written to a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "assets/content_packer.hpp"
#include "base/profiler.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/trace_recorder.hpp"
#include "host/main_entry.hpp"
#include "lua/builtin_content.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

std::filesystem::path folder;
std::unique_ptr<Engine::Runtime> runtime;
double scopesPerDemoFrame = 0;
constexpr int kDemoFrames = 20000;

void BM_LoopWithoutScope(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++n);
        benchmark::ClobberMemory();
    }
}

void BM_LoopWithScopeOff(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        KESTRUNE_PROFILE_SCOPE("Bench");
        benchmark::DoNotOptimize(++n);
        benchmark::ClobberMemory();
    }
}

void BM_LoopWithScopeOn(benchmark::State& state) {
    Engine::Profiler::Enable(true);
    int n = 0;
    auto ignore = [](const Engine::ProfileThread&, const Engine::ProfileEvent&) {};
    for (auto _ : state) {
        {
            KESTRUNE_PROFILE_SCOPE("Bench");
            benchmark::DoNotOptimize(++n);
            benchmark::ClobberMemory();
        }
        if ((n & 4095) == 0) {
            state.PauseTiming();
            Engine::Profiler::Drain(ignore);
            state.ResumeTiming();
        }
    }
    Engine::Profiler::Enable(false);
    Engine::Profiler::Drain(ignore);
}

// The scopes alone: recording on, the rings drained outside the timing, nothing written.
void BM_DemoFrameScopesOnly(benchmark::State& state) {
    auto ignore = [](const Engine::ProfileThread&, const Engine::ProfileEvent&) {};
    Engine::Profiler::Enable(true);
    int frames = 0;
    for (auto _ : state) {
        runtime->Step();
        if (++frames % 1000 == 0) {
            state.PauseTiming();
            Engine::Profiler::Drain(ignore);
            state.ResumeTiming();
        }
    }
    Engine::Profiler::Enable(false);
    Engine::Profiler::Drain(ignore);
}

void BM_DemoFrame(benchmark::State& state, bool profiled) {
    std::unique_ptr<Engine::TraceRecorder> recorder;
    if (profiled) {
        recorder = std::make_unique<Engine::TraceRecorder>(folder / "demo.json",
                                                           Engine::TraceRecorder::FrameRange{}, "bench");
        runtime->AddFrameObserver(recorder.get());
    }
    for (auto _ : state)
        runtime->Step();
    if (!recorder) return;
    runtime->RemoveFrameObserver(recorder.get());
    const Engine::TraceRecorder::Summary summary = recorder->Finish();
    // Six counters a frame besides the scopes.
    const double counters = 6.0 * static_cast<double>(summary.frames);
    scopesPerDemoFrame =
        (static_cast<double>(summary.events) - counters) / static_cast<double>(summary.frames);
    state.counters["scopes/frame"] = scopesPerDemoFrame;
    state.counters["dropped"] = static_cast<double>(summary.dropped);
}

// The events of a headless demo frame, by name and detail.
const std::pair<const char*, const char*> kDemoFrame[] = {
    {"Input", ""},
    {"Frame events: update", ""},
    {"Lua UpdateBeat", ""},
    {"Update", ""},
    {"Engine services", ""},
    {"Frame events: late update", ""},
    {"Lua LateUpdateBeat", ""},
    {"Console controller", ""},
    {"Late update", ""},
    {"Layout", "UIRoot"},
    {"Layout", "Canvas"},
    {"Render", ""},
    {"End of frame", ""},
    {"Pacing", ""},
};

void BM_Trace10000Frames(benchmark::State& state) {
    for (auto _ : state) {
        Engine::TraceRecorder recorder(folder / "trace10000.json", {}, "bench");
        std::int64_t now = Engine::Profiler::Now();
        for (std::int64_t frame = 1; frame <= 10000; ++frame) {
            recorder.FrameBegins(frame);
            const std::int64_t begin = now;
            for (const auto& [name, detail] : kDemoFrame) {
                Engine::Profiler::Record(name, now, now + 1000, detail);
                now += 1000;
            }
            Engine::Profiler::Record("Frame", begin, now);
            recorder.FrameEnded(frame, begin, now);
        }
        recorder.Finish();
    }
}

void SetUpDemo() {
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("profiler", folder);
    Core::FS::PackContent(Core::Lua::GamePackOptions(KESTRUNE_DEMO_SOURCE, folder / "content"));
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    options.streamingAssetsDir = folder / "content";
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    runtime = std::make_unique<Engine::Runtime>(options);
    // As `kestrune run --headless` runs it: frames are laid out, not drawn.
    Engine::HeadlessBackend::Install(*runtime, 1334, 750).SetDrawing(false);
    Engine::Node::Create("Main")->AddComponent<Main>();
    for (int k = 0; k < 60; ++k)  // start-up and the first layouts
        runtime->Step();
}

}  // namespace

int main(int argc, char** argv) {
    SetUpDemo();
    benchmark::RegisterBenchmark("LoopWithoutScope", BM_LoopWithoutScope);
    benchmark::RegisterBenchmark("LoopWithScopeOff", BM_LoopWithScopeOff);
    benchmark::RegisterBenchmark("LoopWithScopeOn", BM_LoopWithScopeOn);
    // A fixed number of frames, so that the trace stays a sensible size.
    benchmark::RegisterBenchmark("DemoFrame/ProfilerOff", BM_DemoFrame, false)->Iterations(kDemoFrames);
    benchmark::RegisterBenchmark("DemoFrame/ScopesOnly", BM_DemoFrameScopesOnly)->Iterations(kDemoFrames);
    benchmark::RegisterBenchmark("DemoFrame/ProfilerOn", BM_DemoFrame, true)->Iterations(kDemoFrames);
    benchmark::RegisterBenchmark("Trace10000Frames", BM_Trace10000Frames)->Unit(benchmark::kMillisecond);
    std::map<std::string, double> seconds;
    const int status = BenchSupport::RunWithRatios(
        argc, argv,
        {{"scope off against no scope", "LoopWithScopeOff", "LoopWithoutScope"},
         {"demo frame, profiling on against off", "DemoFrame/ProfilerOn/iterations:20000",
          "DemoFrame/ProfilerOff/iterations:20000"},
         {"demo frame, scopes on (nothing written) against off", "DemoFrame/ScopesOnly/iterations:20000",
          "DemoFrame/ProfilerOff/iterations:20000"},
         {"trace of 10,000 frames against the 1 s budget", "Trace10000Frames", "", 1.0}},
        &seconds);
    // A build without scopes saves each off scope's cost against the bare loop.
    const auto off = seconds.find("LoopWithScopeOff"), bare = seconds.find("LoopWithoutScope"),
               frame = seconds.find("DemoFrame/ProfilerOff/iterations:20000");
    if (off != seconds.end() && bare != seconds.end() && frame != seconds.end() && scopesPerDemoFrame > 0) {
        const double scopeNs = std::max(0.0, off->second - bare->second) * 1e9, frameNs = frame->second * 1e9;
        const double saved = scopesPerDemoFrame * scopeNs;
        std::printf(
            "ratio demo frame, scopes compiled out against off (%.0f scopes a frame at %.2f ns): %.4fx "
            "(frame %.0f ns, %.1f ns of it in scopes that are off)\n",
            scopesPerDemoFrame, scopeNs, (frameNs - saved) / frameNs, frameNs, saved);
    }
    runtime.reset();
    std::filesystem::remove_all(folder);
    return status;
}
