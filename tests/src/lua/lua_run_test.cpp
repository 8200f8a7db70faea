/*
 * Runs Lua content through the real executable as a child process and judges it by its exit status
 * and by text found in its standard output and error. The fixture writes a content source into a
 * temporary directory, packs it and runs the packed result headless. Most scripts report with
 * PASS, FAIL and DONE lines; a test that looks for the absence of FAIL also looks for DONE or
 * another closing line, because a script that stopped early would print no FAIL either. The
 * network tests start their server or peer before the run and pass its address in environment
 * variables.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "lua_content.hpp"
#include "platform/web/loopback_server.hpp"
#include "process.hpp"
#include "python_peer.hpp"
#include "support/sound_files.hpp"
#include "support/temp_dir.hpp"

namespace {

using TestSupport::ProcessResult;
using TestSupport::RunKestrune;

// A plain substring search: position and line boundaries do not count, so an expected text may be
// any part of a longer line.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Packs a content source with the real executable and runs it headless.
class LuaRunTest : public ::testing::Test {
  protected:
    // Each call within one test packs into the same `out` directory, so a loop over several
    // sources packs over the result before it. The time step is fixed at 0.02 s: 10 frames are 0.2
    // s of game time, 100 frames are 2 s.
    ProcessResult PackAndRun(const std::string& source, int frames,
                             const std::vector<std::string>& env = {}) {
        const std::string out = (dir.Path() / "out").string();
        ProcessResult pack = RunKestrune({"pack", source, out});
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a failed pack the run still takes place, so read the pack failure first when both
        // are reported.
        EXPECT_EQ(pack.exitCode, 0) << pack.err;
        // `env` goes to the run alone; the pack step does not get it.
        return RunKestrune(
            {"run", "--headless", "--fixed-dt", "0.02", "--frames", std::to_string(frames), "--content", out},
            env);
    }
    // Suits a case that needs only its own named scripts. Tests that add generated files call
    // WriteContentSource themselves and then PackAndRun.
    ProcessResult RunCase(const std::string& name, int frames = 10,
                          const std::vector<std::string>& env = {}) {
        LuaTest::WriteContentSource(dir.Path() / "src", name);
        return PackAndRun((dir.Path() / "src").string(), frames, env);
    }

    // GoogleTest makes a new fixture object for each test, so no test sees the sources or packed
    // content of another.
    TestSupport::TempDir dir;
};

TEST_F(LuaRunTest, ScriptApiIsReachableFromLua) {
    ProcessResult r = RunCase("api");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // One named check must have passed: without it, a script that ran no checks would also satisfy
    // the line below.
    EXPECT_TRUE(Has(r.out, "PASS cjson.safe")) << r.out;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out << r.err;
}

TEST_F(LuaRunTest, ScriptsPlayMuteSetTheVolumeAndClearThroughTheSoundManager) {
    // The sounds are generated here and added to the named case, keyed by the path that they have
    // in the content.
    LuaTest::WriteContentSource(dir.Path() / "src", "sound",
                                {{"Assets/MainGame/Sounds/tone.wav", TestSupport::ToneWav(0.2)},
                                 {"Assets/MainGame/Sounds/chime.wav", TestSupport::ToneWav(0.2, 2)}});
    ProcessResult r = PackAndRun((dir.Path() / "src").string(), 100);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out;
    EXPECT_TRUE(Has(r.out, "PASS pool reused")) << r.out;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out << r.err;
    // The request for a sound that is not there is reported on standard error, while the exit
    // status above must still be 0. The text is compared byte for byte, so this source has to stay
    // UTF-8.
    EXPECT_TRUE(Has(r.err, "音效资源不存在: Assets/MainGame/Sounds/nope.wav")) << r.err;
    EXPECT_FALSE(Has(r.err, "Audio:")) << "a headless run uses the null backend without a word: " << r.err;
}

TEST_F(LuaRunTest, ContractDefaultsConstructorsAndNilRules) {
    ProcessResult r = RunCase("contract", 10, {"KESTRUNE_AES_PASSWORD=Settings0Passw0d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out;
    EXPECT_TRUE(Has(r.out, "PASS every New")) << r.out;
    // Nothing stands between "host:" and the comma: the expected message carries an empty host,
    // and the run must go on to DONE after logging it.
    EXPECT_TRUE(Has(r.err, "Connect address error,host:,port:80")) << r.err;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out << r.err;
}

TEST_F(LuaRunTest, EngineTypesAndWaitingCoroutines) {
    // 100 frames give the coroutines 2 s of game time to wait in; the default of 10 would give
    // only 0.2 s.
    ProcessResult r = RunCase("engine", 100);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out;
    EXPECT_TRUE(Has(r.out, "PASS coroutine wait")) << r.out;
    EXPECT_TRUE(Has(r.err, "coroutine boom")) << "an error ends its coroutine with a report: " << r.err;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out << r.err;
}

// Code outside the content never runs: a module beside the process is not found, and the error says so.
TEST_F(LuaRunTest, ScriptsLoadOnlyFromTheContent) {
    // The process id keeps test processes that run at the same time in one directory from writing
    // and removing each other's file.
    const std::string stray = "StrayModule" + std::to_string(::getpid());
    const std::filesystem::path strayFile = std::filesystem::current_path() / (stray + ".lua");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the executable starts.
    std::ofstream(strayFile) << "print('STRAY CODE RAN') return {}";
    // pcall turns the failed require into a value, so the script can print the error and still
    // reach Quit. That is why the message is looked for on standard output below and the exit
    // status is 0.
    LuaTest::WriteContentSource(dir.Path() / "src", "",
                                {{"Assets/MainGame/Scripts/Lua/Core/Common/Main.lua",
                                  "return { start = function() local ok, err = pcall(require, '" + stray +
                                      "') print(ok, err) Core.EngineUtil.Quit() end }"}});
    ProcessResult r = PackAndRun((dir.Path() / "src").string(), 10);
    std::filesystem::remove(strayFile);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "STRAY CODE RAN")) << r.out;
    EXPECT_TRUE(Has(r.out, "module '" + stray + "' not found")) << r.out;
    EXPECT_TRUE(Has(r.out, "no script '" + stray + ".lua' in the game's content")) << r.out;
}

TEST_F(LuaRunTest, ErrorsInTheMainModuleStopStartUp) {
    struct Case {
        const char* name;
        std::vector<std::string> expected;  // on standard error
    };
    const std::vector<Case> cases = {
        {"syntax_error", {"Core/Common/Main.lua:2:", "unexpected symbol"}},
        {"start_error",
         {"Core/Common/Main.lua:4: level 3 failed to load",
          "stack traceback:", "Core/Common/Main.lua:8:", "Unhandled Exception:"}},
        {"missing_module",
         {"Load lua file is null:Game/Nope.lua", "module 'Game.Nope' not found", "Unhandled Exception:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh source directory for each case, so that no script of the case before can be
        // packed along with this one.
        TestSupport::TempDir caseDir;
        LuaTest::WriteContentSource(caseDir.Path() / "src", c.name);
        ProcessResult r = PackAndRun((caseDir.Path() / "src").string(), 10);
        EXPECT_NE(r.exitCode, 0);
        for (const auto& text : c.expected)
            EXPECT_TRUE(Has(r.err, text)) << text << "\n" << r.err;
    }
}

TEST_F(LuaRunTest, HttpFromLuaWithCompletionFunctions) {
    // The server is a local of the test, so it stays up during the whole run and its address can
    // be asked again for the expectations.
    WebTest::LoopbackServer server([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
    });
    // The script quits once every completion has run; the frame limit only stops a hang.
    ProcessResult r = RunCase("http", 2000000, {"KESTRUNE_TEST_URL=" + server.Url("")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The expected line holds a label, the success flag, the body and the request's address, so a
    // completion that was given another request's result would not match.
    EXPECT_TRUE(Has(r.out, "self client true hello " + server.Url("/hello"))) << r.out;
    EXPECT_TRUE(Has(r.out, "plain true hello " + server.Url("/hello"))) << r.out;
    EXPECT_TRUE(Has(r.out, "post true payload")) << r.out;
    // Errors in a completion and in a per-frame handler are logged with their traceback; the game goes on.
    EXPECT_TRUE(Has(r.err, "callback boom")) << r.err;
    EXPECT_TRUE(Has(r.err, "beat boom")) << r.err;
    EXPECT_TRUE(Has(r.err, "stack traceback:")) << r.err;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out;
}

// The schema as a Lua module, the way a game ships it: a string of the descriptor set's bytes.
std::string SchemaModule(const std::string& descriptorSet) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives no bytes, and the
    // module then returns an empty string.
    std::ifstream in(descriptorSet, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string module = "return \"";
    // Lua reads up to three digits after a backslash. Here each escape is followed by another
    // backslash or the closing quote, never by a digit, so short ones need no padding: bytes 1 and
    // 50 become \1\50. The unsigned type matters, as byte 200 could otherwise come out as -56.
    for (unsigned char c : bytes)
        module += "\\" + std::to_string(c);
    return module + "\"\n";
}

TEST_F(LuaRunTest, ChatThroughARemoteWithAPythonProtobufPeer) {
    if (!LuaTest::PythonPeer::CanImport({"google.protobuf"}))
        GTEST_SKIP() << "Debian's python3-protobuf is not installed (scripts/install-deps.sh)";
    LuaTest::PythonPeer peer(CHAT_PEER_SCRIPT, {CHAT_DESCRIPTOR_SET});
    // Waits until the peer has announced its port, so the script is not started before there is a
    // port to give it.
    const std::string portLine = peer.ReadLine();
    // rfind with position 0 tests for a prefix. The test must stop here on a mismatch, because
    // substr(5) below relies on it: "PORT 40123" gives "40123". Finish, which ends the peer, is
    // evaluated only when the assertion fails.
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine << peer.Finish();
    WebTest::RefusingPort closed;
    LuaTest::WriteContentSource(
        dir.Path() / "src", "remote",
        {{"Assets/MainGame/Scripts/Lua/Net/ChatSchema.lua", SchemaModule(CHAT_DESCRIPTOR_SET)}});
    // The script quits once the last answer is in; the frame limit only stops a hang.
    ProcessResult r = PackAndRun((dir.Path() / "src").string(), 2000000,
                                 {"KESTRUNE_TEST_CHAT_PORT=" + portLine.substr(5),
                                  "KESTRUNE_TEST_CLOSED_PORT=" + std::to_string(closed.Port())});
    // Only after the run: Finish reads to the end of the peer's output and then kills it, so an
    // earlier call would take the peer away from the script.
    const std::string peerOut = peer.Finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out << r.err;
    // Each line has to be present, but their order is not checked. "connected 2" beside "peer
    // closed" covers a second connection as well as the first.
    for (const char* pass : {"PASS schema loaded", "PASS no send before connecting",
                             "PASS unknown framing refused", "PASS refused 10061", "PASS connected 1",
                             "PASS reply 3", "PASS peer closed", "PASS connected 2", "PASS reply 4", "DONE"})
        EXPECT_TRUE(Has(r.out, pass)) << pass << "\n" << r.out << r.err;
    EXPECT_TRUE(Has(peerOut, "PEER decoded 4")) << peerOut;
}

// An error raised every frame is written once a second with the count of its repeats, not 300 times;
// argument and property errors name the mistake and the place.
TEST_F(LuaRunTest, AnErrorEveryFrameIsWrittenOnceWithItsCount) {
    LuaTest::WriteContentSource(dir.Path() / "src", "",
                                {{"Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", R"(
local node = Engine.Node.New("board")
UpdateBeat:Add(function() node.layer = 2^40 end)
return { start = function()
    print(select(2, pcall(function() return node:GetChild(5) end)))
    print(select(2, pcall(function() Core.LocalStorage:SetInt("k", 1) end)))
end }
)"}});
    ProcessResult r = PackAndRun((dir.Path() / "src").string(), 300);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 2^40 is 1099511627776, which does not fit the 32-bit integer range that the message names.
    const std::string error =
        "bad value for property 'layer' of 'Engine.Node' (integer from -2147483648 to 2147483647 expected, "
        "got number 1099511627776)";
    std::size_t written = 0, counted = 0;
    for (std::size_t at = r.err.find(error); at != std::string::npos; at = r.err.find(error, at + 1))
        ++written;
    // "(repeated " is 10 characters long, so the number starts at `at + 10`, and stoul stops at
    // the first character that is not a digit: "(repeated 298" adds 298.
    for (std::size_t at = r.err.find("(repeated "); at != std::string::npos;
         at = r.err.find("(repeated ", at + 1))
        counted += std::stoul(r.err.substr(at + 10));
    EXPECT_GE(written, 1u) << r.err;
    EXPECT_LE(written, 3u) << "a line a second at most: " << r.err;
    // Lines written plus repeats must account for the 300 frames, with one fewer accepted: 2 lines
    // and 298 repeats make 300.
    EXPECT_GE(written + counted, 299u) << "one a frame: " << r.err;
    EXPECT_LE(written + counted, 300u) << "one a frame: " << r.err;
    EXPECT_TRUE(Has(r.out,
                    "Core/Common/Main.lua:5: Engine.Node.GetChild: ArgumentOutOfRangeException: Transform "
                    "child out of bounds: index 5 of the 0 children of 'board'"))
        << r.out;
    // Calling with ':' passes the table itself as a hidden first argument, so "k" and 1 arrive as
    // three arguments instead of two.
    EXPECT_TRUE(Has(r.out,
                    "Core/Common/Main.lua:6: wrong number of arguments to 'Core.LocalStorage.SetInt' (2 "
                    "expected, got 3; call it with '.')"))
        << r.out;
}

TEST_F(LuaRunTest, ScriptsBuildAScreenThroughCoreUIPackage) {
    ProcessResult r = RunCase("uipackage", 200);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "FAIL ")) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "PASS virtual list")) << r.out;
    EXPECT_TRUE(Has(r.out, "DONE")) << r.out << r.err;
    EXPECT_TRUE(Has(r.err, "Load Texture2D Asset Is NUll:Assets/MainGame/RawResources/UIPanels/missing.png"))
        << r.err;
    EXPECT_TRUE(Has(r.err, "Texture2D Is Null:Assets/MainGame/RawResources/UIPanels/Shop_fui.bytes"))
        << r.err;
}

TEST_F(LuaRunTest, DemoGameRunsAndQuitsByItself) {
    ProcessResult r = PackAndRun(DEMO_SOURCE_DIR, 100000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Demo run count: 1")) << r.out;
    // This line shows that the demo ended by itself. The exit status cannot: the test of the
    // repeated error above also expects 0 from a script that never quits and runs out of frames.
    EXPECT_TRUE(Has(r.out, "Demo game quits")) << r.out;
    EXPECT_TRUE(Has(r.out, "Demo screen shown: 100 rows")) << r.out;
}

}  // namespace
