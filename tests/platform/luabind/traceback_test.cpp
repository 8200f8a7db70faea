#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/callback_label.hpp"
#include "engine/node.hpp"
#include "lua_test_util.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/looper.hpp"
#include "luabind/script_loader.hpp"
#include "luabind/state.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

// Scripts from memory; the runtime script from its folder.
class MemoryLoader : public LuaBind::ScriptLoader {
  public:
    MemoryLoader() { AddSearchFolder(LUABIND_TEST_SCRIPT_DIR); }
    std::vector<std::uint8_t> ReadFile(const std::string& fileName) override {
        auto it = files.find(LuaBind::WithLuaSuffix(fileName));
        if (it == files.end()) return ScriptLoader::ReadFile(fileName);
        return {it->second.begin(), it->second.end()};
    }
    std::map<std::string, std::string> files;
};

// The traceback lines of an error line's message (after "stack traceback:").
std::vector<std::string> TracebackLines(const std::string& message) {
    std::vector<std::string> frames;
    std::size_t at = message.find("stack traceback:");
    if (at == std::string::npos) return frames;
    for (at = message.find("\n\t", at); at != std::string::npos; at = message.find("\n\t", at)) {
        at += 2;
        frames.push_back(message.substr(at, message.find('\n', at) - at));
    }
    return frames;
}

class LuaTraceback : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        TestSupport::RuntimeTest::SetUp();
        state.Start();
        node = Engine::Node::Create("LuaManager");
        node->AddComponent<LuaBind::LuaLooper>()->SetLuaState(&state);
    }
    void TearDown() override {
        Engine::Object::Destroy(node);
        TestSupport::RuntimeTest::TearDown();
    }
    // The error lines logged while `code` runs and then one frame passes.
    std::vector<TestSupport::LogCapture::Line> ErrorsOf(const std::string& code) {
        TestSupport::LogCapture capture;
        EXPECT_EQ(LuaTest::Run(state, code), "");
        RuntimeTest::Frames(2);
        std::vector<TestSupport::LogCapture::Line> errors;
        for (const auto& line : capture.Lines())
            if (line.type == Engine::LogType::Error) errors.push_back(line);
        return errors;
    }

    MemoryLoader loader;
    LuaBind::LuaState state;
    Engine::Node* node = nullptr;
};

// Errors in the game's code that the host runs show the game's frames only: none of the binding
// layer's runtime script or class tables, no xpcall around a handler, no unnamed host function.
// The line after the traceback says what the failed code was for.
TEST_F(LuaTraceback, ErrorLinesShowOnlyTheGamesFramesAndWhatTheCodeWasFor) {
    loader.files["Broken.lua"] = "local x = = 1";
    const struct {
        const char* what;
        const char* code;
        std::vector<std::string> frames;
        const char* where;
    } cases[] = {
        {"an UpdateBeat handler",
         "local function fail() error('boom') end\n"
         "UpdateBeat:Add(function() if once() then fail() end end)",
         {"[C]: in function 'error'", "test:1: in function 'fail'", "test:2: in function <test:2>"},
         "  at UpdateBeat handler (test:2)\n"},
        {"a read-only property",
         "LateUpdateBeat:Add(function() if once() then\n"
         "  Engine.Application.productName = 'x' end end)",
         {"test:2: in function <test:1>"},
         "  at LateUpdateBeat handler (test:1)\n"},
        {"a syntax error found by require",
         "UpdateBeat:Add(function() if once() then\n  require('Broken') end end)",
         {"[C]: in function 'require'", "test:2: in function <test:1>"},
         "  at UpdateBeat handler (test:1)\n"},
        {"a started coroutine",
         "coroutine.start(function()\n  coroutine.wait(0)\n  error('late') end)",
         {"[C]: in function 'error'", "test:3: in function <test:1>"},
         "  at coroutine started at test:1\n"},
        {"a wait outside coroutine.start",
         "UpdateBeat:Add(function() if once() then\n  coroutine.wait(1) end end)",
         {"test:2: in function <test:1>"},
         "  at UpdateBeat handler (test:1)\n"},
    };
    for (const auto& c : cases) {
        // Each handler fails once; the prefix keeps the case's line numbers.
        const auto errors = ErrorsOf(
            std::string(
                "local done local function once() local first = not done done = true return first end ") +
            c.code);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(TracebackLines(errors[0].message), c.frames) << c.what << ":\n" << errors[0].message;
        EXPECT_EQ(errors[0].stackTrace, c.where) << c.what;
    }
}

// A callback's error line names the callback label open where the host called it, and where the
// function is defined.
TEST_F(LuaTraceback, CallbackErrorsNameTheOpenLabel) {
    LuaTest::Run(state, "function failing() error('in callback') end");
    auto callback = LuaBind::MakeCallback<Engine::Delegate<void()>>(state.GetGlobal("failing"));
    TestSupport::LogCapture capture;
    {
        Engine::CallbackLabel label("HTTP", "http://127.0.0.1/x");
        callback();
    }
    callback();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].stackTrace, "  at HTTP http://127.0.0.1/x (test:1)\n");
    EXPECT_EQ(lines[1].stackTrace, "  at Lua callback test:1\n");
    EXPECT_EQ(TracebackLines(lines[0].message),
              (std::vector<std::string>{"[C]: in function 'error'", "test:1: in function <test:1>"}));
}

// Where no host frame is in the way, LuaBind.Traceback reads as debug.traceback; a deep stack is cut
// in the middle as debug.traceback cuts it.
TEST_F(LuaTraceback, GameTracebacksReadAsDebugTraceback) {
    EXPECT_EQ(
        LuaTest::Run(
            state,
            "local a, b\n"
            "string.gsub('x', 'x', function() a, b = LuaBind.Traceback('m'), debug.traceback('m') end)\n"
            "return a == b, a"),
        "true,m\nstack traceback:\n\ttest:2: in function <test:2>\n\t[C]: in function 'gsub'\n\ttest:2: in "
        "main chunk");
    const std::string deep =
        LuaTest::Run(state,
                     "local function r(n) if n == 0 then return LuaBind.Traceback('deep') end\n"
                     "  local t = r(n - 1) return t end\n"
                     "local t = r(100) return t");
    const auto frames = TracebackLines(deep);
    ASSERT_EQ(frames.size(), 23u) << deep;
    EXPECT_EQ(frames[11], "...");
    EXPECT_EQ(frames.back(), "test:3: in main chunk");
    EXPECT_EQ(
        LuaTest::Run(state,
                     "local co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co)\n"
                     "return LuaBind.Traceback(co, 'co')"),
        "co\nstack traceback:\n\t[C]: in function 'yield'\n\ttest:1: in function <test:1>");
    // An error that carries a traceback already (raised again by the host function that ran the
    // failed callback) gets no second one.
    EXPECT_EQ(
        LuaTest::Run(state,
                     "return LuaBind.Traceback('inner\\nstack traceback:\\n\\tMain.lua:1: in main chunk')"),
        "inner\nstack traceback:\n\tMain.lua:1: in main chunk");
}

}  // namespace
