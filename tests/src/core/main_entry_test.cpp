/*
 * Adds the entry component to a node and runs a single frame, checking that the start-up work
 * waits for that frame: the ticker flag is false right after AddComponent and true after
 * Frames(1), with no quit requested.
 */
#include <gtest/gtest.h>

#include "core/frame_event_proxy.hpp"
#include "core/main_entry.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/application.hpp"
#include "engine/node.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using MainTest = TestSupport::RuntimeTest;

TEST_F(MainTest, StartupRunsOnTheFirstFrame) {
    Engine::Node::Create("Main")->AddComponent<Main>();
    EXPECT_FALSE(Core::MainThreadCaller::IsSetupTicker());
    Frames(1);
    EXPECT_TRUE(Core::MainThreadCaller::IsSetupTicker());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 65);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), -1);
    EXPECT_EQ(Core::FrameEventProxy::Instance()->LateUpdateEvent().Count(), 1u);
    EXPECT_EQ(runtime->ExitCode(), 0);
    EXPECT_FALSE(runtime->QuitRequested());
}

}  // namespace
