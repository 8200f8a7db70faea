#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <thread>
#include <vector>

#include "console/controller/log_window.hpp"
#include "render/renderer.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

namespace Core::Log {
namespace {

// A runtime that draws its frames (headless, on a small screen to keep each frame cheap).
class LogThreadsTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Engine::HeadlessBackend::Install(*runtime, 320, 240);
    }
};

// "t<thread> <n>" -> (thread, n)
std::pair<int, int> Parse(std::string_view text) {
    int thread = -1, n = -1;
    auto space = text.find(' ');
    std::from_chars(text.data() + 1, text.data() + space, thread);
    std::from_chars(text.data() + space + 1, text.data() + text.size(), n);
    return {thread, n};
}

// Four threads log 100,000 lines each while the main thread drains and runs frames. Every line is
// either shown once, in its thread's order, or counted as dropped; the queue never grows.
TEST_F(LogThreadsTest, FourThreadsOfOneHundredThousandLines) {
    constexpr int kThreads = 4;
    constexpr int kLines = 100000;
    LogWindow window(1000);
    window.Start(nullptr);
    window.OnShow();

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&window, &running, t] {
            std::string text;
            for (int n = 0; n < kLines; ++n) {
                text = "t" + std::to_string(t) + " " + std::to_string(n);
                window.ThreadPushLog(text, {}, Engine::LogType::Log);
            }
            running.fetch_sub(1);
        });
    }

    std::vector<int> last(kThreads, -1);
    long long seen = 0;
    std::uint64_t dropped = 0;
    bool ordered = true;
    auto consume = [&] {
        window.ThreadLogs()->Drain([&](ThreadLog& log) {
            auto [thread, n] = Parse(log.condition);
            if (thread < 0 || thread >= kThreads || n <= last[thread]) ordered = false;
            if (thread >= 0 && thread < kThreads) last[thread] = n;
            ++seen;
        });
        dropped += window.ThreadLogs()->TakeDropped();
    };
    while (running.load() > 0) {
        consume();
        Frames(1);
    }
    for (auto& thread : threads)
        thread.join();
    consume();

    EXPECT_NE(runtime->Backend().GetRenderer(), nullptr);  // the frames were drawn
    EXPECT_TRUE(ordered);
    EXPECT_EQ(seen + static_cast<long long>(dropped), static_cast<long long>(kThreads) * kLines);
    EXPECT_EQ(window.ThreadLogs()->Capacity(), LogWindow::THREAD_LOG_CAPACITY);
}

// The same burst through the window's own drain: the records stay within the window's capacity and
// a full queue ends in one warning with the number lost.
TEST_F(LogThreadsTest, ABurstBeyondTheQueueIsCountedNotKept) {
    LogWindow window(500);
    window.Start(nullptr);
    window.OnShow();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&window] {
            for (int n = 0; n < 20000; ++n)
                window.ThreadPushLog("burst", {}, Engine::LogType::Warning);
        });
    for (auto& thread : threads)
        thread.join();
    window.DrainThreadLogs();
    EXPECT_EQ(window.AllLogs().Count(), 500);
    int warnings = window.LogCount(LogLevel::WARN);
    const LogInfo& last = window.AllLogs()[window.AllLogs().Count() - 1];
    ASSERT_EQ(last.text.rfind("Console log queue full: ", 0), 0u) << last.text;
    int lost = std::stoi(last.text.substr(std::string("Console log queue full: ").size()));
    EXPECT_EQ(warnings - 1 + lost, 80000);
    EXPECT_EQ(warnings - 1, static_cast<int>(LogWindow::THREAD_LOG_CAPACITY));
}

}  // namespace
}  // namespace Core::Log
