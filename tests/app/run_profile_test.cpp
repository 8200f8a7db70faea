// `kestrune run --profile`, `--profile-frames` and `--profile-lua` on a small game whose update beat
// spends its time in one hot Lua function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "process.hpp"
#include "support/temp_dir.hpp"

using nlohmann::json;
using TestSupport::RunKestrune;

namespace {

constexpr const char* kBusyMain = R"(local Main = {}

local function busy()
    local s = 0
    for i = 1, 1000000 do s = s + math.sin(i) end
    return s
end

function Main.start()
    UpdateBeat:Add(function() busy() end)
end

return Main
)";

// These must match the event names in the trace letter for letter: they are looked up by string,
// and each is expected exactly once per frame.
const std::vector<std::string> kPhases = {"Input",  "Update",       "Engine services", "Late update",
                                          "Render", "End of frame", "Pacing"};

class RunProfileTest : public testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a project
    // that was not created.
    void SetUp() override {
        ASSERT_EQ(RunKestrune({"new", Game()}).exitCode, 0);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any test starts the game that reads the script.
        std::ofstream(dir_.Path() / "game/Assets/MainGame/Scripts/Lua/Core/Common/Main.lua") << kBusyMain;
    }
    std::string Game() const { return (dir_.Path() / "game").string(); }
    std::string File(const char* name) const { return (dir_.Path() / name).string(); }
    // Keeps the cache inside the test's own folder, so a run neither reads nor fills the user's
    // cache. Runs within one test share it.
    TestSupport::ProcessResult Run(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"run", Game(), "--headless", "--fixed-dt", "0.02"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunKestrune(args, {"XDG_CACHE_HOME=" + (dir_.Path() / "cache").string()});
    }

    TestSupport::TempDir dir_;
};

// A missing or empty file gives empty text, on which the parser throws; the test then fails there
// rather than going on with an empty trace.
json ReadTrace(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// The key is checked first because indexing a const json object with an absent key is not allowed.
// Negative numbers are refused as well.
bool IsNumber(const json& event, const char* key) {
    return event.contains(key) && event[key].is_number() && event[key].get<double>() >= 0;
}

// The trace event format's rules that viewers rely on, event by event; the first broken rule, or empty.
std::string SchemaProblem(const json& trace) {
    if (!trace.is_object() || !trace.contains("traceEvents") || !trace["traceEvents"].is_array())
        return "no traceEvents array";
    for (const json& e : trace["traceEvents"]) {
        // Taken before the checks so that the message can quote an event of any shape, even one
        // that is not an object.
        const std::string text = e.dump();
        // Later lines index these four keys without asking again, so this check has to stay ahead
        // of them.
        if (!e.is_object() || !e.contains("ph") || !e["ph"].is_string() || !e.contains("name") ||
            !e["name"].is_string() || !e.contains("pid") || !e["pid"].is_number_integer() ||
            !e.contains("tid") || !e["tid"].is_number_integer())
            return "ph, name, pid and tid wanted: " + text;
        const std::string ph = e["ph"];
        if (ph == "X" && !(IsNumber(e, "ts") && IsNumber(e, "dur"))) return "ts and dur wanted: " + text;
        if (ph == "i" && !(IsNumber(e, "ts") && e.value("s", "") == "t")) return "ts and s wanted: " + text;
        // Only the first entry of args is tested for being a number; the emptiness check before it
        // keeps begin() valid.
        if (ph == "C" && !(IsNumber(e, "ts") && e.contains("args") && e["args"].is_object() &&
                           !e["args"].empty() && e["args"].begin()->is_number()))
            return "a numeric counter wanted: " + text;
        if (ph == "M" && !((e["name"] == "thread_name" || e["name"] == "process_name") &&
                           e.contains("args") && e["args"].contains("name") && e["args"]["name"].is_string()))
            return "a process or thread name wanted: " + text;
        if (ph != "X" && ph != "i" && ph != "C" && ph != "M") return "unexpected phase: " + text;
        // Matters for X and i events, where args is optional; the C and M checks above have
        // already required an object.
        if (e.contains("args") && !e["args"].is_object()) return "args must be an object: " + text;
    }
    return {};
}

// Begin and end in whole nanoseconds, as the trace writes them: a phase may end in the same nanosecond
// as its frame, and adding microseconds as doubles could put its end a rounding error past the frame's.
struct Span {
    std::string name;
    std::int64_t begin, end;
};

// Keeps one thread's complete events, in trace order, since nesting by time means something only
// within a thread. Each X event must have numeric ts and dur.
std::vector<Span> Spans(const json& trace, int tid) {
    std::vector<Span> spans;
    for (const json& e : trace["traceEvents"]) {
        if (e["ph"] != "X" || e["tid"] != tid) continue;
        // The trace counts in microseconds. With ts 12.345 and dur 0.655 the span runs from 12345
        // to 12345 + 655 = 13000; rounding each value before the addition keeps the sum exact.
        const std::int64_t ts = std::llround(e["ts"].get<double>() * 1000);
        spans.push_back({e["name"], ts, ts + std::llround(e["dur"].get<double>() * 1000)});
    }
    return spans;
}

// Returns -1 when no thread carries the name.
int MainThread(const json& trace) {
    for (const json& e : trace["traceEvents"]) {
        if (e["ph"] == "M" && e["name"] == "thread_name" && e["args"]["name"] == "Main thread")
            return e["tid"];
    }
    return -1;
}

// Both ends are inclusive, so a phase of 80 to 100 is inside a frame of 0 to 100, and a span is
// inside itself.
bool Inside(const Span& inner, const Span& outer) {
    return inner.begin >= outer.begin && inner.end <= outer.end;
}

TEST_F(RunProfileTest, TraceNestsEachFramesPhasesInItsFrameEventWithCountersAndThreadNames) {
    auto r = Run({"--frames", "12", "--profile", File("trace.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("wrote the trace of 12 frames"), std::string::npos) << r.err;
    const json trace = ReadTrace(File("trace.json"));
    ASSERT_EQ(SchemaProblem(trace), "");
    const int mainThread = MainThread(trace);
    ASSERT_NE(mainThread, -1) << "the main thread is named";

    const std::vector<Span> spans = Spans(trace, mainThread);
    std::vector<Span> frames;
    std::copy_if(spans.begin(), spans.end(), std::back_inserter(frames),
                 [](const Span& s) { return s.name == "Frame"; });
    ASSERT_EQ(frames.size(), 12u);
    // The first frame is skipped below, so this reaches 11 at most. The final bound is 12 - 3 = 9,
    // which leaves room for two disturbed frames.
    int busyFrames = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::map<std::string, int> phasesInside;
        std::vector<Span> children;
        for (const Span& s : spans) {
            if (s.name == "Frame" || !Inside(s, frames[f])) continue;
            // Deeper events, such as the Lua beat, also lie inside the frame; filtering by phase
            // name keeps children to the top level.
            if (std::find(kPhases.begin(), kPhases.end(), s.name) != kPhases.end()) {
                ++phasesInside[s.name];
                children.push_back(s);
            }
        }
        // Indexing the map creates a zero for a phase that never appeared, so a missing phase
        // fails with its name, just as a doubled one does.
        for (const std::string& phase : kPhases)
            EXPECT_EQ(phasesInside[phase], 1) << phase << " in frame " << f + 1;
        if (f == 0) continue;  // the first frame also starts the game
        // The busy loop runs in the update beat: the update phase is the frame's largest child, and the
        // Lua update beat the largest event within it.
        auto longest = [](const std::vector<Span>& list) {
            // Needs a list with at least one span; of equally long spans the first wins.
            return *std::max_element(list.begin(), list.end(), [](const Span& a, const Span& b) {
                return a.end - a.begin < b.end - b.begin;
            });
        };
        const Span update = longest(children);
        std::vector<Span> inUpdate;
        for (const Span& s : spans) {
            // Two spans are inside each other only when both ends are equal, so the last condition
            // leaves just the spans shorter than the phase.
            if (s.name != "Update" && Inside(s, update) && !Inside(update, s)) inUpdate.push_back(s);
        }
        if (update.name == "Update" && !inUpdate.empty() && longest(inUpdate).name == "Lua UpdateBeat") {
            ++busyFrames;
        } else {
            // Only a note for reading a failure; the tally after the loop decides. If it names
            // Update, the phase was the longest but the Lua beat was not the longest within it.
            std::cerr << "frame " << f + 1 << ": the largest child is " << update.name << "\n";
        }
    }
    // A machine that takes the processor away for longer than the loop runs may make another phase
    // the longest now and then; a fault in the nesting would show in every frame.
    EXPECT_GE(busyFrames, static_cast<int>(frames.size()) - 3);

    // Every counter once per frame; the Lua heap is never empty.
    std::map<std::string, int> counters;
    for (const json& e : trace["traceEvents"]) {
        if (e["ph"] != "C") continue;
        ++counters[e["name"]];
        if (e["name"] == "Lua memory (KB)") {
            EXPECT_GT(e["args"]["value"].get<double>(), 0);
        }
    }
    for (const char* name :
         {"Frame time (ms)", "Lua memory (KB)", "JIT traces", "Draw calls", "Live nodes", "Log lines"})
        EXPECT_EQ(counters[name], 12) << name;
    // Start-up work shows as what it loaded.
    std::set<std::string> names;
    for (const Span& s : spans)
        names.insert(s.name);
    for (const char* name : {"Bundle load", "Asset load", "Lua require", "Lua call"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(RunProfileTest, ProfileFramesLimitsTheTrace) {
    struct Case {
        std::string frames;
        std::size_t expected;
    };
    // Frames count from 1 and both ends are included: 5:8 gives 8 - 5 + 1 = 4. An open end runs to
    // the last frame, so 9: in a run of 10 gives frames 9 and 10.
    for (const Case& c : {Case{"5:8", 4}, Case{"9:", 2}, Case{"3:3", 1}}) {
        // Every case writes the same file. Neighbouring cases expect different counts, so a trace
        // left over from the previous run would not pass.
        auto r = Run({"--frames", "10", "--profile", File("part.json"), "--profile-frames", c.frames});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json trace = ReadTrace(File("part.json"));
        const auto spans = Spans(trace, MainThread(trace));
        EXPECT_EQ(std::count_if(spans.begin(), spans.end(), [](const Span& s) { return s.name == "Frame"; }),
                  static_cast<long>(c.expected))
            << c.frames;
    }
    // Past the run's end: a valid trace without frames, and a word about it.
    auto late = Run({"--frames", "3", "--profile", File("late.json"), "--profile-frames", "50:60"});
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_NE(late.err.find("holds no frame: the run ended before frame 50"), std::string::npos) << late.err;
    EXPECT_EQ(SchemaProblem(ReadTrace(File("late.json"))), "");
}

TEST_F(RunProfileTest, BadProfileOptionsAreOneLineErrors) {
    // In turn: no colon, a frame below 1, a reversed range, no numbers, no first frame, and a
    // colon too many. Only the last frame may be left out.
    for (const char* frames : {"5", "0:3", "4:2", "a:b", ":3", "1:2:3"}) {
        auto r = Run({"--profile", File("x.json"), "--profile-frames", frames});
        EXPECT_EQ(r.exitCode, 2) << frames;
        EXPECT_NE(r.err.find("--profile-frames: must be FIRST:LAST"), std::string::npos) << r.err;
    }
    // Errors in the options exit with 2, while the unwritable file below, whose options are well
    // formed, exits with 1.
    auto alone = Run({"--profile-frames", "1:2"});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_NE(alone.err.find("--profile-frames requires --profile"), std::string::npos) << alone.err;

    auto unwritable = Run({"--frames", "2", "--profile", File("no/such/folder/trace.json")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("kestrune: cannot write the trace " + File("no/such/folder/trace.json") +
                                  ": No such file or directory"),
              std::string::npos)
        << unwritable.err;
}

#if KESTRUNE_DEVELOPMENT
TEST_F(RunProfileTest, LuaSamplerNamesTheHotFunctionFirst) {
    auto r = Run({"--frames", "30", "--profile-lua", "--profile", File("lua.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Other output may come before the profile, so the rows are counted from its heading.
    const std::size_t heading = r.out.find("Lua profile: ");
    ASSERT_NE(heading, std::string::npos) << r.out;
    // The heading, the column names, then the first row.
    std::istringstream lines(r.out.substr(heading));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_NE(line.find("Core/Common/Main.lua:3"), std::string::npos) << r.out;
    EXPECT_NE(line.find("busy"), std::string::npos) << r.out;

    // The samples are in the trace too, on the main thread.
    const json trace = ReadTrace(File("lua.json"));
    ASSERT_EQ(SchemaProblem(trace), "");
    const int mainThread = MainThread(trace);
    int busySamples = 0;
    for (const json& e : trace["traceEvents"]) {
        // The name is tested before the stack is read, because other instant events need not carry
        // one.
        if (e["ph"] == "i" && e["name"] == "Lua sample" && e["tid"] == mainThread &&
            e["args"]["stack"].get<std::string>().find("busy") != std::string::npos)
            ++busySamples;
    }
    // How many samples land in the function depends on timing, so only their presence is checked.
    EXPECT_GT(busySamples, 0);
}
#endif

}  // namespace
