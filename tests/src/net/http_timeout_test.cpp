/*
 * Lets a get run against a server that never answers and checks that both attempts time out, with
 * a single failure reported and logged.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "net/http_task.hpp"
#include "net/http_util.hpp"
#include "platform/web/frames.hpp"
#include "platform/web/loopback_server.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using HttpTimeoutTest = TestSupport::RuntimeTest;

// A server that accepts connections but never answers: each attempt runs into its own time-out.
TEST_F(HttpTimeoutTest, ASilentServerFailsAfterTwoTimeOuts) {
    WebTest::SilentListener silent;
    TestSupport::LogCapture log;
    const std::string url = silent.Url("/never");
    int reports = 0;
    // Starts as true, so the false expected below can only come from the callback.
    bool res = true;
    std::string data;
    const auto started = std::chrono::steady_clock::now();
    Core::HttpUtil::Get(url, [&](bool r, const std::string& d, const std::string&) {
        ++reports;
        res = r;
        data = d;
    });
    // The limit of 60 seconds has to exceed both time-outs together, or the wait would give up
    // first.
    ASSERT_TRUE(WebTest::StepUntil(
        *runtime, [&] { return reports > 0; }, std::chrono::seconds(60)));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    Frames(5);

    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(res);
    EXPECT_NE(data.find("timed out"), std::string::npos) << data;
    // One connection for each attempt, which shows that the retry really went out.
    EXPECT_EQ(silent.DrainConnections(), 2);
    // Two attempts, each with the full time-out of its own.
    EXPECT_GE(elapsed, std::chrono::seconds(2 * Core::HttpTask::TIMEOUT) - std::chrono::milliseconds(500));
    EXPECT_EQ(log.CountContaining("Http Recv:" + url + ",Error:"), 1u);
}

}  // namespace
