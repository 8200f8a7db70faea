/*
 * Pins down how a log line becomes a crash report and how a stack trace is tidied, working on
 * strings alone with no runtime started. Build takes a severity, an optional name, the message and
 * a stack, and yields the report's name, reason and stack. CleanStackTrace is tested separately,
 * as Build's expected stacks here keep the given text and merely gain the frames found in the
 * message. The larger tests run as tables, where a new case is one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/crash_report_parser.hpp"

namespace {

using Core::SDK::CrashReport;
using Core::SDK::LogSeverity;

// The severity decides which patterns apply. "Type: reason" is split for LogException, while at
// LogError only the "Unhandled Exception:" form is, so the same "IOException: ..." text gives a
// different name at each level. A line that fits no pattern keeps its whole message as the reason
// and gets a fallback name that depends on the severity.
TEST(CrashReportParserTest, LogLinesBecomeNameReasonAndStack) {
    struct Case {
        const char* what;
        LogSeverity severity;
        std::string message;
        std::string name, reason, stack;
    };
    // The type loses its qualifiers, whether dotted or with "::", so System.IO.IOException becomes
    // IOException. Frames after " at " leave the reason and are appended to the given stack, one
    // per line. Whitespace is significant in the expected values: the plain exception line loses
    // its trailing blanks, but the Lua reason keeps its final newline.
    const std::vector<Case> cases = {
        {"exception line", LogSeverity::LogException, "NullReferenceException: Object reference not set",
         "NullReferenceException", "Object reference not set", "engine"},
        {"exception line over several lines", LogSeverity::LogException, "IOException: first\nsecond  ",
         "IOException", "first\nsecond", "engine"},
        {"unhandled exception with frames", LogSeverity::LogError,
         "Unhandled Exception: System.InvalidOperationException: bad state at A.B () at C.D ()",
         "InvalidOperationException", "bad state", "engine\nA.B ()\nC.D ()"},
        {"unhandled exception, mono noise removed", LogSeverity::LogError,
         "Unhandled Exception: System.IO.IOException: disk at X.Y () [0x00000] in <filename unknown>:0 ",
         "IOException", "disk", "engine\nX.Y ()"},
        {"the engine's own unhandled exception line, a C++ type", LogSeverity::LogException,
         "Unhandled Exception: std::runtime_error: broken", "runtime_error", "broken", "engine"},
        {"Lua script exception with its traceback", LogSeverity::LogError,
         "Unhandled Exception: LuaBind::LuaScriptException: Core/Main.lua:4: boom\nstack traceback: [C]: in "
         "function 'error' [string \"x\"]:1: in main chunk",
         "LuaScriptException", "Core/Main.lua:4: boom\n",
         "engine\n[C]: in function 'error' \n[string \"x\"]:1: in main chunk"},
        {"error line without a pattern", LogSeverity::LogError, "something went wrong", "KestruneLogError",
         "something went wrong", "engine"},
        {"exception line without a colon", LogSeverity::LogException, "Exception thrown somewhere",
         "KestruneLogException", "Exception thrown somewhere", "engine"},
        {"error line that looks like an exception line", LogSeverity::LogError, "IOException: at error level",
         "KestruneLogError", "IOException: at error level", "engine"},
        {"empty message", LogSeverity::LogError, "", "KestruneLogError", "", "engine"},
    };
    for (const auto& c : cases) {
        // Adds the row's description to a failure message, since the rows share the same
        // expectations.
        SCOPED_TRACE(c.what);
        CrashReport report = CrashReport::Build(c.severity, "", c.message, "engine");
        EXPECT_EQ(report.name, c.name);
        EXPECT_EQ(report.reason, c.reason);
        EXPECT_EQ(report.stackTrace, c.stack);
    }
}

// The message is still parsed when a name is given: the reason is "x", not the full "IOException:
// x".
TEST(CrashReportParserTest, AGivenNameWinsOverTheParsedOne) {
    CrashReport report = CrashReport::Build(LogSeverity::LogException, "Custom", "IOException: x", "");
    EXPECT_EQ(report.name, "Custom");
    EXPECT_EQ(report.reason, "x");
}

TEST(CrashReportParserTest, InvalidUtf8IsParsedByteWise) {
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 needs a continuation byte that "(" is not. The
    // literal is split before "Exception" because E is a hex digit and would otherwise be read as
    // part of the \xfe escape.
    CrashReport report = CrashReport::Build(LogSeverity::LogException, "",
                                            "Bad\xff\xfe"
                                            "Exception: \xc3( end",
                                            "");
    EXPECT_EQ(report.name,
              "Bad\xff\xfe"
              "Exception");
    EXPECT_EQ(report.reason, "\xc3( end");
}

// Each line that is kept ends in a newline, even where the input had none. In the first row the
// colon before "Bar" turns into a dot, but the one before line number 10 survives because it
// belongs to the /Assets/ path. Without such a path there is nothing to spare, so "Lua.lua:12:"
// becomes "Lua.lua.12.".
TEST(CrashReportParserTest, StackLinesAreCleaned) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"path cut at /Assets/, method colon a dot", "Core.Foo:Bar () (at /proj/Assets/X.cs:10)",
         "Core.Foo.Bar () (at /Assets/X.cs:10)\n"},
        {"collections dropped", "System.Collections.Generic.List`1:Add ()\nA:B ()", "A.B ()\n"},
        {"enumerators, constructors and the reporter dropped",
         "ShimEnumerator:MoveNext ()\nX..ctor ()\nCrashReporter:OnLog ()\nKeep:Me ()", "Keep.Me ()\n"},
        {"blank lines dropped, lines trimmed", "\n   \n  A:B ()  \n", "A.B ()\n"},
        {"no assets path: every colon a dot", "Lua.lua:12: in function", "Lua.lua.12. in function\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CrashReport::CleanStackTrace(c.in), c.out);
    }
}

}  // namespace
