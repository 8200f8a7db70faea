/*
 * Writes small traces and checks them in two ways: a good one is read back through a JSON parser
 * and compared event by event, and bad targets must raise errors that name the file and the cause.
 * Events keep the order in which they were written, so the checks address them by index.
 */
#include "base/chrome_trace_writer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/temp_dir.hpp"

namespace {

// Parsing throws on malformed text, so a badly escaped string fails the test here, before any
// field is compared.
nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(ChromeTraceWriterTest, WritesEveryKindOfEventAsJsonTheViewersRead) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "trace.json";
    const std::int64_t origin = 1'000'000;
    {
        // The writer lives in its own block, so it is finished and destroyed before the file is
        // read.
        Engine::ChromeTraceWriter writer(file, origin);
        writer.ProcessName("Game");
        writer.ThreadName(7, "Main thread");
        // Times go in as nanoseconds and come out as microseconds: the start is 1,500 / 1000 = 1.5
        // and the length (2,000,250 - 1,500) / 1000 = 1998.75.
        writer.Complete(7, "Frame", "", origin + 1'500, origin + 2'000'250);
        // Quotes, backslashes, control characters and bytes that are not UTF-8.
        writer.Complete(7, "Lua callback", "HTTP \"a\\b\"\n\x01 \xff end", origin, origin + 10);
        writer.Instant(7, "Lua sample", "Main.lua:3 busy", origin + 3'000);
        writer.Counter("Lua memory (KB)", 12.5, origin);
        writer.Counter("Broken", std::numeric_limits<double>::quiet_NaN(), origin);
        // The two naming calls count as events too: 2 names, 2 spans, 1 instant and 2 counter
        // values.
        EXPECT_EQ(writer.EventCount(), 7u);
        // The argument is ready-made JSON and ends up under `otherData`.
        writer.Finish(R"({"frames":1})");
    }
    const nlohmann::json trace = Read(file);
    const auto& events = trace["traceEvents"];
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(trace["otherData"]["frames"], 1);
    EXPECT_EQ(events[0]["args"]["name"], "Game");
    EXPECT_EQ(events[1]["name"], "thread_name");
    EXPECT_EQ(events[1]["tid"], 7);
    // Microseconds from the origin.
    EXPECT_EQ(events[2]["ph"], "X");
    EXPECT_DOUBLE_EQ(events[2]["ts"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(events[2]["dur"].get<double>(), 1998.75);
    EXPECT_FALSE(events[2].contains("args")) << "no detail, no args";
    // The lone 0xff byte comes back as U+FFFD, the replacement character, here in its three UTF-8
    // bytes.
    EXPECT_EQ(events[3]["args"]["for"], "HTTP \"a\\b\"\n\x01 \xEF\xBF\xBD end");
    EXPECT_EQ(events[4]["ph"], "i");
    EXPECT_EQ(events[4]["args"]["stack"], "Main.lua:3 busy");
    EXPECT_EQ(events[5]["args"]["value"], 12.5);
    EXPECT_EQ(events[6]["args"]["value"], 0) << "JSON has no NaN";
}

TEST(ChromeTraceWriterTest, FailuresNameTheFile) {
    EXPECT_THROW(
        {
            try {
                Engine::ChromeTraceWriter("/no/such/folder/t.json", 0);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(),
                             "cannot write the trace /no/such/folder/t.json: No such file or directory");
                // Thrown on so that the outer EXPECT_THROW sees it; the inner catch is only there
                // to compare the text.
                throw;
            }
        },
        std::runtime_error);
    // A full disk shows when the trace is closed at the latest.
    Engine::ChromeTraceWriter full("/dev/full", 0);
    // /dev/full opens normally and refuses writes, so the constructor succeeds and this small
    // event may still sit in a buffer.
    full.Complete(1, "Frame", "", 0, 1);
    try {
        full.Finish();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write the trace /dev/full: No space left on device");
    }
}

}  // namespace
