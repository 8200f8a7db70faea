/*
 * Steps a runtime frame by frame and checks the order of work inside a frame, the clock, error
 * handling and how a run ends. Small components and services append words to one list, and the
 * tests compare that list with the expected sequence. The components reach it through a file-level
 * pointer, which the fixture sets once the runtime is up and clears once it is down. The runtime
 * lifetime tests use no fixture and build their own runtime over a temporary folder.
 */
#include <gtest/gtest.h>

#include "engine/application.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;

namespace {

// Null outside a FrameLoopTest. Phases dereferences it without a check, so that component may run
// only under this fixture.
std::vector<std::string>* trace = nullptr;

struct Phases : Component {
    void Update() override { trace->push_back("update"); }
    void LateUpdate() override { trace->push_back("late"); }
};

struct Thrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the count shows how often the hook was entered, not how
        // often it finished.
        ++updates;
        throw std::runtime_error("boom");
    }
};

struct Spawner : Component {
    Phases* spawned = nullptr;
    void Update() override {
        // The stored pointer doubles as a "done" mark: without the check each frame would add one
        // more component.
        if (!spawned) spawned = GetNode()->AddComponent<Phases>();
    }
};

struct QuitOnThird : Component {
    void Update() override {
        if (Time::FrameCount() == 3) Application::Quit(7);
    }
};

class FrameLoopTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        trace = &events;
    }
    void TearDown() override {
        // The base goes first, while the pointer still leads to the list, so a hook that runs
        // during the teardown can still write.
        RuntimeTest::TearDown();
        trace = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(FrameLoopTest, PhasesRunUpdateThenServicesThenLate) {
    Node::Create("n")->AddComponent<Phases>();
    runtime->AddService([&] { events.push_back("service"); });
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "service", "late", "update", "service", "late"}));
}

TEST_F(FrameLoopTest, ServiceCanRemoveItself) {
    // Declared ahead of the lambda, which captures it by reference; by the first frame it holds
    // the id that AddService returned.
    Runtime::ServiceId id = 0;
    int runs = 0;
    id = runtime->AddService([&] {
        ++runs;
        runtime->RemoveService(id);
    });
    Frames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameLoopTest, FixedDeltaDrivesTimeAndTimeScaleScalesOnlyScaledTime) {
    Frames(5);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_NEAR(Time::UnscaledTime(), 0.1, 1e-6);
    Time::TimeScale(0.5f);
    // 0.02 s times a scale of 0.5 gives 0.01 s of scaled time, while the unscaled step stays at
    // 0.02 s.
    Frames(1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_THROW(Time::TimeScale(-1), ArgumentOutOfRangeException);
}

TEST_F(FrameLoopTest, ExceptionInHookIsLoggedAndTheFrameGoesOn) {
    TestSupport::LogCapture log;
    auto* thrower = Node::Create("bad")->AddComponent<Thrower>();
    Node::Create("good")->AddComponent<Phases>();
    Frames(2);
    EXPECT_EQ(thrower->updates, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "late", "update", "late"}));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, LogType::Exception);
    EXPECT_EQ(lines[0].message, "Unhandled Exception: runtime_error: boom");
    EXPECT_NE(lines[0].stackTrace.find("Thrower.Update()"), std::string::npos) << lines[0].stackTrace;
}

TEST_F(FrameLoopTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto* spawner = Node::Create("n")->AddComponent<Spawner>();
    Frames(1);
    ASSERT_NE(spawner->spawned, nullptr);
    // An empty list rules out LateUpdate as well: the new component sits out the whole frame in
    // which it was added.
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "late"}));
}

TEST_F(FrameLoopTest, RunStopsAtQuitWithItsExitCodeAndShutsDown) {
    Node* node = Node::Create("n");
    node->AddComponent<QuitOnThird>();
    Handle<Node> handle(node);
    // The limit of 100 only keeps a failing test from running on; the quit in frame 3 must end the
    // run first.
    EXPECT_EQ(runtime->Run(100), 7);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_TRUE(runtime->IsShutDown());
    EXPECT_FALSE(handle) << "quit destroys every node";
}

TEST_F(FrameLoopTest, RunHonoursFrameLimit) {
    EXPECT_EQ(runtime->Run(4), 0);
    EXPECT_EQ(Time::FrameCount(), 4);
}

TEST(RuntimeLifetime, OnlyOneRuntimeAtATime) {
    TestSupport::TempDir dir;
    Runtime first(TestSupport::TestRuntimeOptions(dir));
    // The failed construction must also leave the first runtime registered as the current one.
    EXPECT_THROW(Runtime second(TestSupport::TestRuntimeOptions(dir)), InvalidOperationException);
    EXPECT_EQ(&Runtime::Current(), &first);
}

TEST(RuntimeLifetime, ApplicationFactsComeFromOptions) {
    TestSupport::TempDir dir;
    auto options = TestSupport::TestRuntimeOptions(dir);
    options.settings.productName = "Demo";
    options.debugBuild = false;
    Runtime runtime(options);
    EXPECT_EQ(Application::ProductName(), "Demo");
    EXPECT_FALSE(Application::IsDebugBuild());
    EXPECT_STREQ(Application::PlatformName(), "Linux");
    EXPECT_EQ(Application::PersistentDataPath(), dir.Path() / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "data"));
    EXPECT_EQ(Application::StreamingAssetsPath(), dir.Path() / "content");
}

}  // namespace
