/*
 * Drives small coroutines through a real runtime, frame by frame, and checks when they run and how
 * they end. Most of them append to a shared trace, whose order shows what ran in which frame.
 * Starting one runs it up to its first co_await; after that each Frames step resumes it once,
 * until it returns, throws or the runtime goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/coroutine.hpp"
#include "engine/runtime.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Trace = std::shared_ptr<std::vector<std::string>>;

// The parameters are taken by value, so the coroutine's frame owns them. References could dangle
// once the starting call has returned.
Engine::Coroutine Steps(Trace trace, std::string name, int frames) {
    trace->push_back(name + " starts");
    for (int i = 1; i <= frames; ++i) {
        co_await Engine::NextFrame();
        trace->push_back(name + " frame " + std::to_string(i));
    }
}

Engine::Coroutine Starter(Trace trace) {
    co_await Engine::NextFrame();
    // Runs inner up to its first wait before the next line is reached, so "inner starts" precedes
    // "outer after start".
    Engine::StartCoroutine(Steps(trace, "inner", 1));
    trace->push_back("outer after start");
}

Engine::Coroutine Failing(Trace trace) {
    co_await Engine::NextFrame();
    throw std::runtime_error("task broke");
    trace->push_back("never");
}

// The parameter is not read: its copy in the coroutine's frame is the point, as it lives as long
// as the suspended coroutine does.
Engine::Coroutine Holding(std::shared_ptr<int> held) {
    for (;;)
        co_await Engine::NextFrame();
}

class CoroutineTest : public TestSupport::RuntimeTest {};

TEST_F(CoroutineTest, RunsAtOnceToItsFirstYieldThenOnceAFrame) {
    auto trace = std::make_shared<std::vector<std::string>>();
    Engine::StartCoroutine(Steps(trace, "a", 2));
    EXPECT_EQ(*trace, std::vector<std::string>{"a starts"});
    EXPECT_EQ(Engine::RunningCoroutines(), 1u);
    Frames(1);
    EXPECT_EQ(trace->back(), "a frame 1");
    // One frame would finish it; the two extra ones show that nothing runs after the end.
    Frames(3);
    EXPECT_EQ(*trace, (std::vector<std::string>{"a starts", "a frame 1", "a frame 2"}));
    EXPECT_EQ(Engine::RunningCoroutines(), 0u);
}

TEST_F(CoroutineTest, OneStartedWhileTheOthersResumeWaitsForTheNextFrame) {
    auto trace = std::make_shared<std::vector<std::string>>();
    Engine::StartCoroutine(Starter(trace));
    Frames(1);
    // "inner frame 1" must be absent here, although inner was started during this very frame.
    EXPECT_EQ(*trace, (std::vector<std::string>{"inner starts", "outer after start"}));
    Frames(1);
    EXPECT_EQ(trace->back(), "inner frame 1");
}

TEST_F(CoroutineTest, AnExceptionIsLoggedWithWhereAndEndsIt) {
    auto trace = std::make_shared<std::vector<std::string>>();
    TestSupport::LogCapture log;
    Engine::StartCoroutine(Failing(trace), "the failing task");
    Frames(2);
    EXPECT_EQ(log.CountContaining("Unhandled Exception: runtime_error: task broke"), 1u);
    bool named = false;
    for (const auto& line : log.Lines())
        named = named || line.stackTrace.find("the failing task") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(trace->empty());
    EXPECT_EQ(Engine::RunningCoroutines(), 0u);
}

TEST_F(CoroutineTest, TheRuntimeGoingReleasesWhatSuspendedOnesHold) {
    auto held = std::make_shared<int>(0);
    Engine::StartCoroutine(Holding(held));
    Frames(2);
    // One owner is the local variable, the other the suspended frame. The count falls to 1 only if
    // that frame is destroyed with the runtime.
    EXPECT_EQ(held.use_count(), 2);
    runtime.reset();
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
