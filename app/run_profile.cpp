/*
 * Adds the profiling options and carries them out: a trace recorder that observes the runtime's
 * frames, and the Lua sampler. Start needs a live runtime and comes before the game's Lua states
 * exist; Leave and Follow carry the recorder over to a new runtime, and Finish writes the results.
 * The runtime gets a plain pointer to the recorder, so the recorder has to be removed before
 * either of them is destroyed. A null runtime_ means that it is attached to none.
 */
#include "run_profile.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "luabind/lua_sampler.hpp"

namespace App {

namespace {

// Refuses "", "5x", "0" and "-3". For "0" the output is already written when the answer is false,
// so callers must not use it then.
bool ParseFrame(std::string_view text, std::int64_t& frame) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frame);
    return ec == std::errc() && end == text.data() + text.size() && frame >= 1;
}

// "A:B" (frames A to B, both included, the first frame is 1) or "A:" (from A to the end).
bool ParseRange(std::string_view text, Engine::TraceRecorder::FrameRange& range) {
    // "10:20" gives 10 and 20, while "10:" leaves last at its default, the open end. "20:10" and
    // ":5" are refused, and so is "1:2:3", because the text after the first colon is not a whole
    // number.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    Engine::TraceRecorder::FrameRange parsed;
    if (!ParseFrame(text.substr(0, colon), parsed.first)) return false;
    const std::string_view last = text.substr(colon + 1);
    if (!last.empty() && (!ParseFrame(last, parsed.last) || parsed.last < parsed.first)) return false;
    // The caller's range changes only once both ends are valid.
    range = parsed;
    return true;
}

}  // namespace

void AddProfileOptions(CLI::App& run, ProfileArguments& args) {
    CLI::Option* profile = run.add_option(
        "--profile", args.file,
        "Write a Chrome trace (JSON) of where each frame's time goes, for Perfetto or chrome://tracing");
    // The callback writes to args during parsing, so args must outlive it. Throwing
    // ValidationError makes CLI11 report a bad range like any other bad option value.
    run.add_option_function<std::string>(
           "--profile-frames",
           [&args](const std::string& text) {
               if (!ParseRange(text, args.frames))
                   throw CLI::ValidationError("--profile-frames",
                                              fmt::format("must be FIRST:LAST or FIRST: with frames from 1 "
                                                          "and FIRST <= LAST, got \"{}\"",
                                                          text));
           },
           "The frames to trace, FIRST:LAST (both included; the first frame is 1) or FIRST: (default: all)")
        ->needs(profile);
    CLI::Option* lua =
        run.add_flag("--profile-lua", args.lua,
                     "Sample the Lua code with LuaJIT's profiler and print the 20 functions with the most "
                     "samples at the end (in the trace too with --profile; development builds)");
#if !KESTRUNE_DEVELOPMENT
    // The callback runs when the flag is parsed, so the flag still shows in the help but using it
    // stops with this message.
    lua->each([](const std::string&) {
        throw CLI::ValidationError("the Lua sampler is in development builds only");
    });
#else
    (void)lua;
#endif
}

RunProfile::RunProfile(const ProfileArguments& args, Engine::Runtime& runtime)
    : args_(args), runtime_(&runtime) {}

std::unique_ptr<RunProfile> RunProfile::Start(const ProfileArguments& args, Engine::Runtime& runtime,
                                              const std::string& processName) {
    if (args.file.empty() && !args.lua) return nullptr;
    std::unique_ptr<RunProfile> profile(new RunProfile(args, runtime));
    if (!args.file.empty()) {
        // If the recorder throws, nothing has been registered and the sampler is still off; the
        // destructor of the half-built profile copes with the missing recorder.
        profile->recorder_ = std::make_unique<Engine::TraceRecorder>(args.file, args.frames, processName);
        runtime.AddFrameObserver(profile->recorder_.get());
    }
    if (args.lua) LuaBind::LuaSampler::SampleNewStates(true);
    return profile;
}

RunProfile::~RunProfile() {
    // The runtime must still be alive here unless Leave was called, which is why RunHost resets
    // the profile before the runtime.
    if (recorder_ && runtime_) runtime_->RemoveFrameObserver(recorder_.get());
    if (args_.lua) LuaBind::LuaSampler::SampleNewStates(false);
}

// Calling this twice is harmless, since the second call finds no runtime.
void RunProfile::Leave() {
    if (recorder_ && runtime_) runtime_->RemoveFrameObserver(recorder_.get());
    runtime_ = nullptr;
}

void RunProfile::Follow(Engine::Runtime& runtime) {
    // Leaving first keeps the recorder from being registered with two runtimes. If the old runtime
    // is already gone, Leave must have been called before it went.
    Leave();
    if (recorder_) runtime.AddFrameObserver(recorder_.get());
    runtime_ = &runtime;
}

bool RunProfile::Finish() {
    bool written = true;
    if (args_.lua) {
        LuaBind::LuaSampler::SampleNewStates(false);
        std::fputs(LuaBind::LuaSampler::Format(LuaBind::LuaSampler::Stop()).c_str(), stdout);
        std::fflush(stdout);
    }
    // A recorder that has already finished is skipped and the result stays true.
    if (recorder_ && !recorder_->Finished()) {
        try {
            const Engine::TraceRecorder::Summary summary = recorder_->Finish();
            // A trace without frames, such as one from frame 500 in a run of 100, gets a message
            // but does not count as a failure.
            if (summary.frames == 0) {
                fmt::print(stderr, "kestrune: the trace {} holds no frame: the run ended before frame {}\n",
                           args_.file.string(), args_.frames.first);
            } else {
                const std::string lost =
                    summary.dropped ? fmt::format(", {} lost to full buffers", summary.dropped) : "";
                fmt::print(stderr, "kestrune: wrote the trace of {} frame{} ({} events{}) to {}\n",
                           summary.frames, summary.frames == 1 ? "" : "s", summary.events, lost,
                           args_.file.string());
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrune: %s\n", e.what());
            written = false;
        }
    }
    return written;
}

}  // namespace App
