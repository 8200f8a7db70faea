/*
 * These tests cover the static Console facade, which owns at most one ConsoleController and
 * forwards calls to it. Boot builds a runtime as a debug or release build, and Startup then
 * combines that with a JSON text or the resource file to decide whether a controller runs.
 * Starting again while one runs reconfigures it instead of replacing it. The facade's state is
 * static and outlives a single test, so TearDown shuts the console down before it releases the
 * runtime.
 */
#include <gtest/gtest.h>

#include <optional>

#include "console/controller/console.hpp"
#include "console/switch_trigger_default.hpp"
#include "support/runtime_fixture.hpp"

namespace Core {
namespace {

class FacadeTest : public ::testing::Test {
  protected:
    // Not done in SetUp, because the build kind differs between tests and has to be in the options
    // before the runtime is constructed.
    void Boot(bool debugBuild) {
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.debugBuild = debugBuild;
        runtime = std::make_unique<Engine::Runtime>(options);
    }
    void TearDown() override {
        Console::Shutdown();
        runtime.reset();
    }
    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(FacadeTest, EdgeCasesOfStartingAndStopping) {
    // A debug build enables the console by itself, and a later "startup": false does not stop it;
    // a release build needs "startup": true and stops when it is withdrawn. Enabled and running
    // can differ: a debug build without a resource is enabled but has no controller. Capacities of
    // 0 and -3 fall back to 1000, while 50 is taken as given.
    struct Case {
        const char* name;
        bool debugBuild;
        // One Startup call per entry, in order. An empty string is not the same as none: it is
        // passed on as a text.
        std::vector<std::optional<std::string>> startups;  // none: Startup() with no arguments
        bool running;
        bool enabled;
        // Left at 0 and not checked where no console runs.
        int maxLogNum;  // of the running console
    } cases[] = {
        {"release, Startup()", false, {std::nullopt}, false, false, 0},
        {"debug, Startup() without a resource", true, {std::nullopt}, false, true, 0},
        {"release, startup true", false, {R"({"startup": true})"}, true, true, 1000},
        {"release, startup true, capacity 0",
         false,
         {R"({"startup": true, "maxLogNum": 0})"},
         true,
         true,
         1000},
        {"release, startup true, capacity -3",
         false,
         {R"({"startup": true, "maxLogNum": -3})"},
         true,
         true,
         1000},
        {"release, capacity 50", false, {R"({"startup": true, "maxLogNum": 50})"}, true, true, 50},
        {"release, then startup false",
         false,
         {R"({"startup": true})", R"({"startup": false})"},
         false,
         false,
         0},
        {"debug, then startup false",
         true,
         {R"({"startup": true})", R"({"startup": false})"},
         true,
         true,
         1000},
        {"empty text changes nothing", false, {R"({"startup": true})", ""}, true, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.debugBuild);
        for (const auto& text : c.startups) {
            if (text) {
                Console::Startup(*text, nullptr, false);
            } else {
                Console::Startup();
            }
        }
        EXPECT_EQ(Console::GetCommand() != nullptr, c.running);
        EXPECT_EQ(Console::IsEnable(), c.enabled);
        EXPECT_FALSE(Console::Visible());
        if (c.running) {
            EXPECT_EQ(Console::Controller()->GetLogWindow().MaxLogNum(), c.maxLogNum);
        }
        Console::Startup("{}", nullptr, false);  // forget the configuration of the case
        // Called by hand so that the next case boots a fresh runtime. The framework calls it once
        // more after the last case, when there is nothing left to stop or release.
        TearDown();
    }
}

TEST_F(FacadeTest, ForwardersDoNothingWithoutAConsole) {
    Boot(false);
    int calls = 0;
    Console::AddCommand("x", "", [&calls] { ++calls; });
    // The event can be used without a controller, but the handler is not carried over: the count
    // is 0 once a console starts.
    Console::SwitchEvent().Add([&calls](bool) { ++calls; });
    Console::AddUserInfo([](Log::InfoMap&) {});
    Console::AddCustomItem(std::make_shared<Log::ConsoleItemInfo>("t", nullptr));
    Console::Shutdown();
    EXPECT_EQ(Console::GetCommand(), nullptr);
    Console::Startup(R"({"startup": true})", nullptr, false);
    ASSERT_NE(Console::GetCommand(), nullptr);
    // Commands added before start-up are not queued for the later console.
    EXPECT_EQ(Console::GetCommand()->FindInfo("x"), nullptr);
    EXPECT_EQ(Console::Controller()->SwitchEvent().Count(), 0u);
}

TEST_F(FacadeTest, ARepeatedStartupKeepsOneControllerAndCommandsGoWithShutdown) {
    Boot(true);
    Console::Startup(R"({"errorAutomaticOpen": true})", std::make_shared<Log::DefaultSwitchTrigger>(), false);
    Log::ConsoleController* first = Console::Controller();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ErrorAutomaticOpen());
    Console::AddCommand("mine", "", [] {});
    int switches = 0;
    Console::SwitchEvent().Add([&switches](bool) { ++switches; });
    auto trigger = std::make_shared<Log::DefaultSwitchTrigger>();
    // The new configuration replaces the old one as a whole. This text does not mention
    // errorAutomaticOpen, so it goes from true back to false, while the controller and its
    // registered commands stay.
    Console::Startup(R"({"userInfoRefreshInterval": 4})", trigger, false);
    EXPECT_EQ(Console::Controller(), first);
    EXPECT_FALSE(first->ErrorAutomaticOpen());
    EXPECT_EQ(first->Trigger(), trigger);
    EXPECT_FLOAT_EQ(first->GetCustomWindow().UserInfoRefreshInterval(), 4);
    EXPECT_NE(Console::GetCommand()->FindInfo("mine"), nullptr);

    Console::Shutdown();
    Console::Shutdown();  // nothing running: nothing happens
    Console::Startup(R"({})", nullptr, false);
    EXPECT_EQ(Console::GetCommand()->FindInfo("mine"), nullptr);
    // help comes with every new controller, while "mine" went with the old one.
    EXPECT_NE(Console::GetCommand()->FindInfo("help"), nullptr);
    Console::Controller()->SetVisible(true);
    EXPECT_EQ(switches, 0);  // handlers belonged to the first controller
    EXPECT_TRUE(Console::Visible());
}

TEST_F(FacadeTest, TheControllerRunsAfterEveryFrameAndEndsWithTheEngine) {
    Boot(true);
    Console::Startup(R"({})", nullptr, false);
    Log::ConsoleController* ctrl = Console::Controller();
    runtime->Step();
    runtime->Step();
    // The test never calls Update itself; the two frames were counted because the facade hooks the
    // controller into the runtime's step.
    EXPECT_EQ(ctrl->TotalFrame(), 2);
    runtime->Shutdown();
    // Asks the facade again instead of using ctrl, since that pointer is not to be used once the
    // engine has ended the console.
    EXPECT_EQ(Console::Controller(), nullptr);
}

TEST_F(FacadeTest, MalformedConfigurationIsReportedAndChangesNothing) {
    Boot(false);
    Console::Startup(R"({"startup": true, "maxLogNum": 20})", nullptr, false);
    // Text that is not JSON and, below, a value of the wrong type both raise invalid_argument.
    EXPECT_THROW(Console::Startup("{not json", nullptr, false), std::invalid_argument);
    try {
        Console::Startup(R"({"startup": "yes"})", nullptr, false);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The message has to name the offending key, quotes included, so that a user can find it
        // in the configuration.
        EXPECT_NE(std::string(e.what()).find("\"startup\""), std::string::npos) << e.what();
    }
    // Both failed calls leave the earlier settings and the running console as they were.
    EXPECT_TRUE(Console::Info().startup);
    EXPECT_EQ(Console::Info().maxLogNum, 20);
    EXPECT_NE(Console::GetCommand(), nullptr);
}

TEST_F(FacadeTest, TheShippedResourceIsReadByStartup) {
    Boot(true);
    // The file is copied to the same relative path inside the test's own folder, which the runtime
    // was given at Boot.
    std::filesystem::create_directories(dir.Path() / "resources" / "Log");
    std::filesystem::copy_file(std::filesystem::path(KESTRUNE_SOURCE_DIR) / "resources/Log/Console.json",
                               dir.Path() / "resources/Log/Console.json");
    // The typed empty pointer selects the overload that takes only a trigger and reads its
    // configuration from the resource.
    Console::Startup(std::shared_ptr<Log::ISwitchTrigger>());
    // In a debug build, Startup without the resource starts nothing, so a controller here shows
    // that the file was found.
    ASSERT_NE(Console::Controller(), nullptr);
    EXPECT_EQ(Console::Controller()->GetLogWindow().MaxLogNum(), 1000);
}

}  // namespace
}  // namespace Core

namespace Core {
namespace {

// What start-up logged before the console existed (the window, the audio device) reaches its log; once
// the first frame is over, start-up is over and nothing more is kept for a console yet to come.
TEST_F(FacadeTest, StartUpLinesLoggedBeforeTheConsoleReachItsLog) {
    Boot(true);
    Engine::Log::Info("Window: 1334 x 750");
    Engine::Log::Warning("Audio: no output device, sounds are silent");
    Console::Startup("{}", nullptr, false);
    // Brings the waiting lines into the log window without stepping a frame, which would end
    // start-up.
    Console::Controller()->GetLogWindow().DrainThreadLogs();
    std::vector<std::string> texts;
    const auto& logs = Console::Controller()->GetLogWindow().AllLogs();
    for (int k = 0; k < logs.Count(); ++k)
        texts.push_back(logs[k].text);
    // The order of logging is kept, and so is the level, as the check on the second entry shows.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Window: 1334 x 750", "Audio: no output device, sounds are silent"}));
    EXPECT_EQ(logs[1].level, Log::LogLevel::WARN);

    Console::Shutdown();
    // One step completes the first frame; the line logged after it is not held back, though no
    // console is running.
    runtime->Step();
    Engine::Log::Info("after the first frame");
    EXPECT_TRUE(Engine::Log::TakeEarlyLines().empty());
}

}  // namespace
}  // namespace Core
