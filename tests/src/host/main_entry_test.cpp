#include <gtest/gtest.h>

#include "console/controller/console.hpp"
#include "console/controller/console_controller.hpp"
#include "core/frame_event_proxy.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/application.hpp"
#include "engine/node.hpp"
#include "host/main_entry.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "uipkg/ui_root.hpp"

namespace {

using MainTest = TestSupport::RuntimeTest;

// The fixture's content folder is empty, so the start-up stops where the first subsystem needs content
// (the Lua group): the steps before it have run, the failure is logged and the run is to exit 1.
TEST_F(MainTest, StartupRunsOnTheFirstFrameAndAFailureStopsItWithExitCodeOne) {
    TestSupport::LogCapture log;
    Engine::Node::Create("Main")->AddComponent<Main>();
    EXPECT_FALSE(Core::MainThreadCaller::IsSetupTicker());
    Frames(1);
    EXPECT_TRUE(Core::MainThreadCaller::IsSetupTicker());
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 65);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), -1);
    EXPECT_EQ(Core::FrameEventProxy::Instance()->LateUpdateEvent().Count(), 1u);

    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(runtime->ExitCode(), 1);
    EXPECT_EQ(log.CountContaining("Unhandled Exception:"), 1u);
    Frames(1);
    EXPECT_EQ(log.CountContaining("Unhandled Exception:"), 1u) << "Start runs once";
}

// Start-up step 13: the UI root accepts touches exactly while the console is hidden.
TEST_F(MainTest, TheUIRootTakesNoTouchesWhileTheConsoleIsVisible) {
    Core::Console::Startup(R"({"startup": true})", nullptr, false);
    ASSERT_NE(Core::Console::Controller(), nullptr);
    Main::TieUIRootTouchToConsole();
    Core::Console::Controller()->SetVisible(true);
    EXPECT_FALSE(UIPkg::UIRoot::Inst()->RootTouchable());
    Core::Console::Controller()->SetVisible(false);
    EXPECT_TRUE(UIPkg::UIRoot::Inst()->RootTouchable());
    Core::Console::Shutdown();
}

}  // namespace
