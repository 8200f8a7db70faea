/*
 * Tests the profiler from the recording of scopes up to its two consumers, the trace file and the
 * live frame graph. Threads record into rings of their own, and a drain empties these into a
 * callback and reports how many events were lost. The profiler's switch and its rings are shared
 * by the whole process, so tests clear out old events before they count their own. The counter
 * sources are shared as well and are removed by the test that adds them.
 */
#include "base/profiler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <latch>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/frame_history.hpp"
#include "engine/trace_recorder.hpp"
#include "support/temp_dir.hpp"

namespace {

// An event copied out of the drain into strings of its own, so tests can keep it after the
// callback has returned.
struct Drained {
    std::string thread;
    int tid;
    std::string name;
    std::string detail;
    std::int64_t begin, end;
};

// Takes the waiting events of all threads, not just the caller's. The number of lost events is
// handed out only to callers that pass a pointer.
std::vector<Drained> DrainAll(std::uint64_t* dropped = nullptr) {
    std::vector<Drained> events;
    const std::uint64_t lost =
        Engine::Profiler::Drain([&](const Engine::ProfileThread& t, const Engine::ProfileEvent& e) {
            events.push_back({t.name, t.tid, e.name, std::string(e.Detail()), e.begin, e.end});
        });
    if (dropped) *dropped = lost;
    return events;
}

class ProfilerTest : public testing::Test {
  protected:
    // Throws away what earlier code in the process has left in the rings.
    void SetUp() override { DrainAll(); }
    void TearDown() override {
        // Recording goes off before the last drain; the other way round, events could still arrive
        // after it.
        Engine::Profiler::Enable(false);
        DrainAll();
    }
};

TEST_F(ProfilerTest, ScopesRecordOnlyWhileEnabledAndWorkOutTheirDetailOnlyThen) {
    int detailsMade = 0;
    // Counts its calls, to show whether the macro evaluates the detail expression at all while
    // profiling is off.
    auto detail = [&] {
        ++detailsMade;
        return std::string("for something");
    };
    {
        KESTRUNE_PROFILE_SCOPE("off");
        KESTRUNE_PROFILE_SCOPE_FOR("off with detail", detail());
    }
    EXPECT_TRUE(DrainAll().empty());
    EXPECT_EQ(detailsMade, 0);

    Engine::Profiler::Enable(true);
    {
        KESTRUNE_PROFILE_SCOPE("outer");
        KESTRUNE_PROFILE_SCOPE_FOR("inner", detail());
    }
    const auto events = DrainAll();
    ASSERT_EQ(events.size(), 2u);
    // Still one call in total: the disabled scope above never asked for its detail.
    EXPECT_EQ(detailsMade, 1);
    // A scope is recorded as it ends: the inner one first, inside the outer one's span.
    EXPECT_EQ(events[0].name, "inner");
    EXPECT_EQ(events[0].detail, "for something");
    EXPECT_EQ(events[1].name, "outer");
    EXPECT_LE(events[1].begin, events[0].begin);
    EXPECT_GE(events[1].end, events[0].end);
    EXPECT_TRUE(DrainAll().empty()) << "drained once";
}

TEST_F(ProfilerTest, LongDetailsAreCutAndAFullRingCountsWhatItDrops) {
    Engine::Profiler::Enable(true);
    const std::string longText(500, 'x');
    Engine::Profiler::Record("long", 1, 2, longText);
    auto events = DrainAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].detail, std::string(Engine::ProfileEvent::kDetailSize, 'x'));

    const std::size_t extra = 10;
    // All on one thread and without a drain in between, so the ring fills up and exactly the last
    // 10 records find no room.
    for (std::size_t i = 0; i < Engine::Profiler::kRingCapacity + extra; ++i)
        Engine::Profiler::Record("many", 1, 2);
    std::uint64_t dropped = 0;
    events = DrainAll(&dropped);
    EXPECT_EQ(events.size(), Engine::Profiler::kRingCapacity);
    EXPECT_EQ(dropped, extra);
    // A full ring must not stay shut: once drained, the same thread can record again.
    Engine::Profiler::Record("after", 1, 2);
    EXPECT_EQ(DrainAll().size(), 1u) << "room again after the drain";
}

TEST_F(ProfilerTest, EachThreadRecordsIntoItsOwnRingUnderItsNameAndRingsAreReused) {
    Engine::Profiler::Enable(true);
    // The second round is drained only after its threads have ended, so one thread's 2000 scopes
    // have to fit into a ring for the exact counts below to hold.
    constexpr int kThreads = 4, kScopes = 2000;
    // A round's threads all hold their rings at once (none ends before every one has its ring), so the
    // first round makes exactly one ring per thread whatever the scheduling, and the second needs no more.
    auto work = [](int round) {
        // Shared ownership, because this function returns while its threads may still be waiting
        // at the latch.
        auto holding = std::make_shared<std::latch>(std::ptrdiff_t{kThreads});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, round, holding] {
                // Names run on over the rounds, 0 to 3 and then 4 to 7, so events of a reused ring
                // can be told apart by thread. Naming comes before the latch so that each thread
                // has its ring by the time it waits there.
                Engine::Profiler::NameThread("Worker " + std::to_string(round * kThreads + t));
                holding->arrive_and_wait();
                for (int i = 0; i < kScopes; ++i) {
                    KESTRUNE_PROFILE_SCOPE("work");
                }
            });
        }
        // The threads are still running; the caller has to join them.
        return threads;
    };
    // Drained while the threads record.
    std::map<std::string, int> perThread;
    std::map<std::string, int> tidOf;
    auto collect = [&] {
        for (const Drained& e : DrainAll()) {
            ++perThread[e.thread];
            tidOf[e.thread] = e.tid;
        }
    };
    auto first = work(0);
    // How many events each of these drains catches depends on timing. Only the sum is checked, so
    // an event lost or delivered twice by a drain that overlaps with recording would show.
    for (int i = 0; i < 20; ++i)
        collect();
    for (auto& thread : first)
        thread.join();
    // Picks up what was recorded after the last overlapping drain. It also empties the rings
    // before the second round takes them over.
    collect();
    // Measured once the first round has made its rings; the same figure after the second round
    // means no new ones were needed.
    const std::size_t bytes = Engine::Profiler::RingBytes();
    auto second = work(1);
    for (auto& thread : second)
        thread.join();
    collect();
    ASSERT_EQ(perThread.size(), 2u * kThreads);
    std::set<int> tids;
    for (const auto& [name, count] : perThread) {
        EXPECT_EQ(count, kScopes) << name;
        // A ring that changes hands must not pass on its old thread id, or this set would end up
        // smaller than 8.
        tids.insert(tidOf[name]);
    }
    EXPECT_EQ(tids.size(), 2u * kThreads) << "each thread under its own id";
    EXPECT_EQ(Engine::Profiler::RingBytes(), bytes) << "the second threads took the first ones' rings";
}

TEST(ProfileCountersTest, SourcesAreReadInTheOrderAddedUntilRemoved) {
    double lua = 1.5;
    const auto a = Engine::ProfileCounters::Add("A", [&] { return lua; });
    const auto b = Engine::ProfileCounters::Add("B", [] { return 2.0; });
    std::vector<std::pair<std::string, double>> read;
    auto readAll = [&] {
        read.clear();
        Engine::ProfileCounters::ForEach(
            [&](const std::string& name, double value) { read.emplace_back(name, value); });
    };
    // Changed after the source was added: the later result of 3.0 shows that a source is called at
    // each reading, not once when added.
    lua = 3;
    readAll();
    EXPECT_EQ(read, (std::vector<std::pair<std::string, double>>{{"A", 3.0}, {"B", 2.0}}));
    // The handle returned by Add picks the source to remove. This one captures a local by
    // reference, so it must be gone before the test returns.
    Engine::ProfileCounters::Remove(a);
    readAll();
    EXPECT_EQ(read, (std::vector<std::pair<std::string, double>>{{"B", 2.0}}));
    Engine::ProfileCounters::Remove(b);
}

}  // namespace

namespace {

// The recorder's own thread writes while the main thread and a worker record; the trace holds both
// threads under their names, and only the frames asked for, counted over the run: the engine's count
// starts again at a restart in place (here after its second frame).
TEST(TraceRecorderTest, WritesTheFramesAskedForWithEveryThreadsEvents) {
    // Events left over from earlier tests would otherwise be counted in the trace.
    DrainAll();
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "trace.json";
    std::atomic<bool> stop{false};
    std::atomic<int> workerScopes{0};
    {
        // The pair is the first and last frame wanted, both included.
        Engine::TraceRecorder recorder(file, {2, 3}, "test");
        std::thread worker([&] {
            Engine::Profiler::NameThread("Worker");
            // Waits for the recorder to switch profiling on, so that none of the 200 scopes is
            // spent while nothing is recorded. The stop flag lets the thread end even if that
            // never happens.
            while (!Engine::Profiler::Enabled() && !stop.load())
                std::this_thread::yield();
            for (int i = 0; i < 200 && !stop.load(); ++i) {
                KESTRUNE_PROFILE_SCOPE("Work");
                workerScopes.fetch_add(1);
            }
        });
        for (std::int64_t frame = 1; frame <= 4; ++frame) {
            // Run frames 1, 2, 3, 4 are reported as 1, 2, 1, 2. The wanted frames 2 and 3
            // therefore arrive as engine frames 2 and 1, and a recorder that trusted the engine's
            // number would pick the wrong ones.
            const std::int64_t engineFrame = frame <= 2 ? frame : frame - 2;
            recorder.FrameBegins(engineFrame);
            const std::int64_t begin = Engine::Profiler::Now();
            {
                KESTRUNE_PROFILE_SCOPE("Phase");
                // Holds the first recorded frame open until the worker has entered all its scopes,
                // so its work falls within the recorded range however the threads are scheduled.
                while (frame == 2 && workerScopes.load() < 200)
                    std::this_thread::yield();
            }
            const std::int64_t end = Engine::Profiler::Now();
            // Recorded by hand with the same two times that FrameEnded gets. The guard leaves out
            // the frames outside the wanted range.
            if (Engine::Profiler::Enabled()) Engine::Profiler::Record("Frame", begin, end);
            recorder.FrameEnded(engineFrame, begin, end);
        }
        stop = true;
        // The worker is joined before the recorder finishes, so no scope is still open when the
        // trace is closed.
        worker.join();
        const auto summary = recorder.Finish();
        EXPECT_EQ(summary.frames, 2);
        EXPECT_EQ(summary.dropped, 0u);
    }
    std::ifstream in(file);
    const nlohmann::json trace = nlohmann::json::parse(in);
    std::map<int, std::string> names;
    std::map<std::string, int> counts;
    int workerTid = 0;
    for (const auto& e : trace["traceEvents"]) {
        // Thread names are events of their own, with phase "M"; they give the link from a thread
        // id to its name.
        if (e["ph"] == "M" && e["name"] == "thread_name") names[e["tid"]] = e["args"]["name"];
        ++counts[e["name"].get<std::string>()];
    }
    for (const auto& [tid, name] : names)
        if (name == "Worker") workerTid = tid;
    // 0 stands for not found. The whole trace is printed then, since the later checks would say
    // little without the id.
    ASSERT_NE(workerTid, 0) << trace.dump();
    EXPECT_EQ(counts["Frame"], 2);
    EXPECT_EQ(counts["Phase"], 2);
    // The test records no such event itself: the recorder adds one for each frame it keeps.
    EXPECT_EQ(counts["Frame time (ms)"], 2);
    EXPECT_EQ(counts["Work"], 200);
    for (const auto& e : trace["traceEvents"])
        if (e["name"] == "Work") {
            EXPECT_EQ(e["tid"], workerTid);
        }
}

}  // namespace

namespace {

// The live graph keeps the last 600 frames, oldest first, each with its phases.
TEST(FrameHistoryTest, KeepsTheLastFramesPhaseByPhaseOldestFirst) {
    Engine::FrameHistory history;
    for (std::int64_t frame = 1; frame <= 650; ++frame) {
        Engine::FramePhaseMarks marks{};
        // Evenly rising marks, the same for each frame, so that every phase has a valid start and
        // end.
        for (std::size_t k = 0; k < marks.size(); ++k)
            marks[k] = static_cast<std::int64_t>(k) * 1000;
        // The phases of a frame are handed over before its end, under the same number.
        history.FramePhases(frame, marks);
        history.FrameEnded(frame, 0, 0);
    }
    const nlohmann::json json = nlohmann::json::parse(history.Json());
    ASSERT_EQ(json["phases"].size(), Engine::kFramePhases.size());
    EXPECT_EQ(json["phases"][0], "Input");
    ASSERT_EQ(json["frames"].size(), Engine::FrameHistory::kFrames);
    // The first column is the frame number. Of 650 frames the last 600 stay, so the oldest is 650
    // - 600 + 1 = 51.
    EXPECT_EQ(json["frames"][0][0], 51) << "the oldest kept";
    EXPECT_EQ(json["frames"].back()[0], 650);
    // Each row has two leading columns and then one for each phase.
    EXPECT_EQ(json["frames"][0].size(), 2 + Engine::kFramePhases.size());
    EXPECT_TRUE(json["counters"].contains("Live nodes"));
}

}  // namespace
