#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "engine/runtime.hpp"
#include "platform/web/frames.hpp"
#include "platform/web/loopback_server.hpp"
#include "sdk/crash_agent_stand_in.hpp"
#include "sdk/crash_reporter.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using Sdk::CrashAgentStandIn;

// The report splits this text: the last part of the type name becomes the name, "bad state" the
// reason, and the two "at" parts become stack lines.
const char* kUnhandled =
    "Unhandled Exception: System.InvalidOperationException: bad state at A.B () at C.D ()";

// A runtime whose settings turn crash reporting on, with the report posted to `endpoint`.
class CrashReportTest : public ::testing::Test {
  protected:
    void Start(const std::string& endpoint) {
        // Comes before InitCrashReporter(), so that the reporter starts on the new agent.
        Sdk::InstallCrashAgent(nullptr);  // a fresh stand-in: no queue or logged failure of an earlier test
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.settings.crashAppId = "0123456789";
        options.settings.crashChannel = "TEST";
        options.settings.crashEndpoint = endpoint;
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        CrashReporter::GetInstance()->InitCrashReporter();
    }
    void TearDown() override { runtime.reset(); }

    // Parses one JSON object per line, in the order written. A missing file gives an empty list; a
    // malformed line throws and fails the test.
    static std::vector<nlohmann::json> Reports() {
        std::vector<nlohmann::json> reports;
        std::ifstream in(CrashAgentStandIn::ReportFile());
        for (std::string line; std::getline(in, line);)
            reports.push_back(nlohmann::json::parse(line));
        return reports;
    }

    // Declared before the runtime, so it is destroyed after it.
    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(CrashReportTest, AnErrorLineIsReportedToTheFileAndTheEndpoint) {
    WebTest::LoopbackServer server([](httplib::Server& s) {
        s.Post("/crash",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    });
    Start(server.Url("/crash"));
    Engine::Log::Warning("only a warning");
    Engine::Log::Write(Engine::LogType::Error, kUnhandled,
                       "Core.Foo:Bar () (at /proj/Assets/X.cs:10)\nSystem.Collections.Generic.X:Y ()");

    std::vector<nlohmann::json> reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "the warning gives no report";
    const nlohmann::json& report = reports[0];
    EXPECT_EQ(report["name"], "InvalidOperationException");
    EXPECT_EQ(report["reason"], "bad state");
    // Log stack first, then the frames from the message. "Core.Foo:Bar" turns into "Core.Foo.Bar",
    // "/proj" is cut from the path, and the System.Collections.Generic line is left out.
    EXPECT_EQ(report["stackTrace"], "Core.Foo.Bar () (at /Assets/X.cs:10)\nA.B ()\nC.D ()\n");
    EXPECT_EQ(report["appId"], "0123456789");
    EXPECT_EQ(report["channel"], "TEST");
    EXPECT_EQ(report["appVersion"], "1.0.7");
    EXPECT_EQ(report["category"], 4);

    // The post goes out while frames run, so the request is waited for; its body must equal the
    // line in the file.
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] { return server.RequestsFor("/crash").size() == 1; }));
    WebTest::Received posted = server.RequestsFor("/crash")[0];
    EXPECT_EQ(posted.contentType, "application/json");
    EXPECT_EQ(nlohmann::json::parse(posted.body), report);
    runtime.reset();  // closes the kept-alive connection before the server stops
}

TEST_F(CrashReportTest, AnEndpointThatIsDownLosesNoReportAndIsLoggedOnce) {
    std::string url;
    {
        // Lives only inside this block: afterwards the URL names a port whose server has gone.
        WebTest::LoopbackServer gone([](httplib::Server&) {});
        url = gone.Url("/crash");
    }
    Start(url);
    TestSupport::LogCapture log;
    Engine::Log::Error("first failure");
    Engine::Log::Error("second failure");
    auto& agent = static_cast<CrashAgentStandIn&>(Sdk::OpenCrashAgent());
    // Both failed posts must have left the queue, yet only one line may tell of it. The extra step
    // afterwards gives a second line the chance to show up.
    ASSERT_TRUE(WebTest::StepUntil(*runtime, [&] {
        return agent.QueuedPosts() == 0 && log.CountContaining("Crash report could not be sent") == 1;
    }));
    runtime->Step();
    EXPECT_EQ(log.CountContaining("Crash report could not be sent"), 1u);
    std::vector<nlohmann::json> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["reason"], "first failure");
    // A plain error text holds no exception type, so the report gets this fixed name.
    EXPECT_EQ(reports[1]["name"], "KestruneLogError");
}

TEST_F(CrashReportTest, ASilentEndpointNeverHoldsAFrame) {
    WebTest::SilentListener silent;
    Start(silent.Url("/crash"));
    // Must be enough errors to fill the queue: with a MAX_QUEUED_POSTS above 40 the equality check
    // below could not hold.
    for (int i = 0; i < 40; ++i)
        Engine::Log::Error("error " + std::to_string(i));
    runtime->Step();
    auto& agent = static_cast<CrashAgentStandIn&>(Sdk::OpenCrashAgent());
    // One request in flight, the queue bounded, every report in the file.
    EXPECT_EQ(agent.QueuedPosts(), CrashAgentStandIn::MAX_QUEUED_POSTS);
    EXPECT_EQ(Reports().size(), 40u);
}

TEST_F(CrashReportTest, NoAppIdNoReports) {
    // Start() is not used here because it sets an app id. The new agent comes first, as it does
    // there.
    Sdk::InstallCrashAgent(nullptr);
    runtime = std::make_unique<Engine::Runtime>(TestSupport::TestRuntimeOptions(dir));
    CrashReporter::GetInstance()->InitCrashReporter();
    Engine::Log::Error("unreported");
    EXPECT_FALSE(std::filesystem::exists(CrashAgentStandIn::ReportFile()));
}

}  // namespace
