#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

using namespace Engine;

namespace {

using LogTest = TestSupport::RuntimeTest;

TEST_F(LogTest, ThreadedNotificationSeesEveryLineMainThreadOnlyItsOwn) {
    TestSupport::LogCapture threaded;
    std::vector<std::string> mainLines;
    LogCallback onMain([&](const std::string& m, const std::string&, LogType) { mainLines.push_back(m); });
    Log::AddMainThreadHandler(onMain);

    Log::Info("from main");
    std::thread worker([] { Log::Warning("from worker"); });
    worker.join();
    Log::RemoveMainThreadHandler(onMain);
    Log::Info("after removal");

    EXPECT_EQ(threaded.Messages(), (std::vector<std::string>{"from main", "from worker", "after removal"}));
    EXPECT_EQ(mainLines, (std::vector<std::string>{"from main"}));
    EXPECT_EQ(threaded.Lines()[1].type, LogType::Warning);
}

TEST_F(LogTest, ErrorsCarryAStackTraceAndHandlersMayLog) {
    TestSupport::LogCapture capture;
    int depth = 0;
    LogCallback recursive([&](const std::string&, const std::string&, LogType) {
        if (++depth < 100) Log::Info("again");
    });
    Log::AddThreadedHandler(recursive);
    Log::Error("bad thing");
    Log::RemoveThreadedHandler(recursive);
    auto lines = capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().message, "bad thing");
    EXPECT_FALSE(lines.front().stackTrace.empty());
    EXPECT_LT(depth, 10) << "recursive logging is cut off";
}

// A named function, so the trace has a frame to find.
[[gnu::noinline]] void LogAnErrorFromHere() {
    Log::Error("from a known place");
    asm volatile("");  // keeps the call from becoming a tail call
}

TEST_F(LogTest, StackTracesAreSymbolisedAndOnlyOnErrorLines) {
    TestSupport::LogCapture capture;
    LogAnErrorFromHere();
    Log::Warning("a warning");
    Log::Info("a line");
    Log::ScriptErrorLine("LuaScriptException: x\nstack traceback:\n\tMain.lua:1: in main chunk",
                         "Lua callback");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    const std::string& stack = lines[0].stackTrace;
    EXPECT_NE(stack.find("LogAnErrorFromHere"), std::string::npos) << stack;
#if KESTRUNE_TEST_LINE_INFO
    EXPECT_NE(stack.find("tests/platform/base/log_test.cpp:"), std::string::npos) << stack;
#else
    // Built without debug information (the release preset), a frame names its executable instead.
    EXPECT_NE(stack.find("LogAnErrorFromHere() (test_base)"), std::string::npos) << stack;
#endif
    EXPECT_EQ(stack.find("CaptureStackTrace"), std::string::npos) << "the log's own frames are left out\n"
                                                                  << stack;
    EXPECT_EQ(stack.find("+0x"), std::string::npos) << "no raw addresses\n" << stack;
    EXPECT_TRUE(lines[1].stackTrace.empty());
    EXPECT_TRUE(lines[2].stackTrace.empty());
    EXPECT_EQ(lines[3].stackTrace, "  at Lua callback\n") << "a script error carries its own traceback";
}

TEST_F(LogTest, HandlerThatThrowsDoesNotStopOthers) {
    TestSupport::LogCapture capture;
    LogCallback throws(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("x"); });
    Log::AddThreadedHandler(throws);
    Log::Info("line");
    Log::RemoveThreadedHandler(throws);
    EXPECT_EQ(capture.CountContaining("line"), 1u);
}

// However long a line, the sinks get a bounded one, so the file stays within its rotation size; the
// handlers still see the whole message.
TEST(LogFileTest, AHugeLineDoesNotBreakTheRotation) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "Player.log";
    Log::ConfigureSinks(false, file);
    TestSupport::LogCapture capture;
    const std::string huge(Log::kLogFileSize + 1000, 'h');
    Log::Warning(huge);
    Log::Warning("after");
    Log::ConfigureSinks(true);
    EXPECT_LE(std::filesystem::file_size(file), Log::kLogFileSize);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("... (" + std::to_string(huge.size() - Log::kMaxSinkText) + " more bytes)"),
              std::string::npos);
    EXPECT_NE(text.find("after"), std::string::npos);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].message.size(), huge.size());
}

// A line repeated within a second reaches the file once and then its count; the handlers (the
// console) still get every one.
TEST(LogFileTest, RepeatsWithinASecondAreWrittenOnceThenCounted) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "Player.log";
    Log::ConfigureSinks(false, file);
    TestSupport::LogCapture capture;
    for (int i = 0; i < 50; ++i)
        Log::Warning("again");
    Log::Info("again");  // another level is another line
    Log::Warning("other");
    for (int i = 0; i < 3; ++i)
        Log::Warning("again");
    Log::ConfigureSinks(true);  // the end of the run reports what is still counted
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(line.find(']') + 2));  // without the time and the thread
    EXPECT_EQ(lines,
              (std::vector<std::string>{"warning again", "warning (repeated 49 times)", "info again",
                                        "warning other", "warning again", "warning (repeated 2 times)"}));
    EXPECT_EQ(capture.Lines().size(), 55u);
}

// How many of this process's open files are `file`.
int OpenCount(const std::filesystem::path& file) {
    int count = 0;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError) == file) ++count;
    }
    return count;
}

// Each new set of sinks (each runtime, each restart under --watch) replaces the logger; the replaced one
// is freed, its file closed, once no thread writes a line through it, even while other threads log.
TEST(LogFileTest, AReplacedLoggerIsFreedOnceNoThreadWritesThroughIt) {
    TestSupport::TempDir dir;
    const auto first = std::filesystem::canonical(dir.Path()) / "first.log";
    const auto second = std::filesystem::canonical(dir.Path()) / "second.log";
    Log::ConfigureSinks(false, first);
    Log::Info("into the first");
    EXPECT_EQ(OpenCount(first), 1);
    Log::ConfigureSinks(false, second);
    EXPECT_EQ(OpenCount(first), 0) << "the replaced logger still holds its file";
    EXPECT_EQ(OpenCount(second), 1);

    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&stop, t] {
            for (int n = 0; !stop.load(std::memory_order_relaxed); ++n)
                Log::Info("writer " + std::to_string(t) + " line " + std::to_string(n));
        });
    for (int k = 0; k < 40; ++k)
        Log::ConfigureSinks(false, k % 2 ? first : second);
    stop = true;
    for (auto& writer : writers)
        writer.join();
    Log::ConfigureSinks(false, first);
    EXPECT_EQ(OpenCount(first), 1);
    EXPECT_EQ(OpenCount(second), 0);
    Log::ConfigureSinks(true);
    EXPECT_EQ(OpenCount(first), 0);
}

TEST(LogTypeTest, NumberingIsStable) {
    EXPECT_EQ(static_cast<int>(LogType::Error), 0);
    EXPECT_EQ(static_cast<int>(LogType::Assert), 1);
    EXPECT_EQ(static_cast<int>(LogType::Warning), 2);
    EXPECT_EQ(static_cast<int>(LogType::Log), 3);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

}  // namespace
