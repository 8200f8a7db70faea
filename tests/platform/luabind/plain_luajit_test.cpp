/*
 * Compares Lua snippets run in the host's state with the same snippets run by a separate plain
 * LuaJIT program. RunPlain passes a whole batch to that program through a file and reads the
 * outcomes back in the same order, while RunInHost runs one snippet at a time in this process.
 * Both sides go through PlainLuaJit::RunSnippet, so the outcomes share one format and can be
 * paired by index. The last test has a fixed expected string instead, because the waits it uses
 * belong to the host.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "luabind/script_loader.hpp"
#include "luabind/state.hpp"
#include "plain_luajit/snippet_run.hpp"
#include "support/temp_dir.hpp"

namespace {

// Game scripts are written for plain LuaJIT: apart from what the host withholds on purpose, every
// snippet here must give inside the host exactly what it gives in plain LuaJIT (the same libluajit,
// run by plain_luajit_runner). Most are about the library functions the host guards against C stack
// overflow, which must keep their names, positions, levels and yields.
const char* const kSnippets[] = {
    // Yielding from the callbacks of table.foreach / foreachi, written in Lua inside LuaJIT.
    "return coroutine.resume(coroutine.create(function()\n"
    "  table.foreachi({10, 20}, function(i, v) coroutine.yield(v) end) end))",
    "local co = coroutine.wrap(function() table.foreach({a = 1}, function(k, v) coroutine.yield(k, v) end)\n"
    "  return 'end' end)\nreturn co(), co()",
    "return debug.getinfo(table.foreachi, 'S').what, debug.getinfo(table.foreach, 'S').what",
    // jit.on / jit.off / jit.flush with true act on the calling function.
    "local util = require('jit.util') jit.flush()\n"
    ";(function() jit.off(true) local s = 0 for i = 1, 1e5 do s = s + i end end)()\n"
    "return util.traceinfo(1) ~= nil",
    "local util = require('jit.util') jit.flush()\n"
    ";(function() jit.off(true, true) ;(function() local s = 0 for i = 1, 1e5 do s = s + i end end)() "
    "end)()\n"
    "return util.traceinfo(1) ~= nil",
    "local util = require('jit.util') jit.flush()\n"
    ";(function() jit.off(true) jit.on(true) local s = 0 for i = 1, 1e5 do s = s + i end end)()\n"
    "return util.traceinfo(1) ~= nil",
    "local util = require('jit.util') jit.flush()\n"
    ";(function() local s = 0 for i = 1, 1e5 do s = s + i end jit.flush(true) end)()\n"
    "return util.traceinfo(1) ~= nil",
    "jit.off() local a = jit.status() jit.on() return a, jit.status()",
    // Bad arguments name the function and the caller's line; a method call counts from self.
    "table.sort(1)",
    "table.sort({2, 1}, 3)",
    "(\"x\"):gsub({})",
    "string.gsub()",
    "return pcall(string.gsub, 'x')",
    "coroutine.resume(1)",
    "coroutine.wrap(1)",
    "coroutine.wrap()",
    "load(1)",
    "load()",
    // Levels inside callbacks: error levels, debug.getinfo and tracebacks as in plain LuaJIT.
    "string.gsub('a', 'a', function() error('cb', 3) end)",
    "table.sort({2, 1}, function(a, b) error('cmp', 3) end)",
    "load(function() error('reader', 3) end)\nreturn 'loaded'",
    "local names = {}\n"
    "table.sort({2, 1}, function(a, b) names[1] = debug.getinfo(2, 'n').name return a < b end)\n"
    "string.gsub('a', 'a', function() names[2] = debug.getinfo(2, 'n').name end)\n"
    "load(function() names[3] = debug.getinfo(2, 'n').name end)\n"
    "return names[1], names[2], names[3]",
    "local t\nstring.gsub('a', 'a', function() t = debug.traceback('in gsub') end)\nreturn t",
    "local t\ntable.sort({2, 1}, function(a, b) t = debug.traceback('in sort') return a < b end)\nreturn t",
    "local t\nlocal f = coroutine.wrap(function() t = debug.traceback('in wrap') end)\nf()\nreturn t",
    "local function where() return debug.getinfo(3, 'l').currentline end\n"
    "local line\nstring.gsub('a', 'a', function() line = where() end)\nreturn line",
    // table.sort with comparators that fail.
    "return pcall(table.sort, {3, 1, 2}, function(a, b) error('cmp') end)",
    "local ok, e = pcall(table.sort, {3, 1, 2}, function(a, b) error({code = 7}) end) return ok, e.code",
    "return pcall(table.sort, {3, 1, 2}, function(a, b) error() end)",
    "return pcall(table.sort, {3, 1, 2}, function(a, b) error('lvl', 2) end)",
    "local t = {} for i = 1, 100 do t[i] = i % 7 end\nreturn pcall(table.sort, t, function() return true "
    "end)",
    "return pcall(table.sort, {3, 1, 'x'})",
    "return coroutine.resume(coroutine.create(function()\n"
    "  table.sort({2, 1}, function(a, b) coroutine.yield() return a < b end) end))",
    "local t = {5, 2, 8, 1} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',')",
    // string.gsub with every kind of replacement.
    "return string.gsub('hello world', '(o)', '[%1%0%%]')",
    "return pcall(string.gsub, 'abc', 'b', '%2')",
    "return pcall(string.gsub, 'abc', 'b', '%')",
    "return string.gsub('a b c', '%w', {a = 'A', b = false, c = 3})",
    "return string.gsub('key=val', '(%w+)=(%w+)', {key = 'K'})",
    "return pcall(string.gsub, 'a', 'a', {a = {}})",
    "return string.gsub('abc', '%w', function(c) if c == 'a' then return nil end if c == 'b' then\n"
    "  return false end return 42 end)",
    "return pcall(string.gsub, 'a', 'a', function() return {} end)",
    "return string.gsub('abc', '()', function(p) return p end)",
    "return string.gsub('aaaa', 'a', 'b', 2)",
    "return string.gsub('hello', '', '-')",
    "return string.gsub('abc', '^a', 'X')",
    "return pcall(string.gsub, 'abc', '(', 'x')",
    "return pcall(string.gsub, 'abc', 'b', 1)",
    "return pcall(string.gsub, 'abc', 'b', true)",
    "return string.gsub('x', 'x', '%0%0', nil)",
    // coroutine.wrap and coroutine.resume with error values of every type.
    "return pcall(coroutine.wrap(function() error('text') end))",
    "return pcall(coroutine.wrap(function() error('text', 0) end))",
    "return pcall(coroutine.wrap(function() error(42) end))",
    "return pcall(coroutine.wrap(function() error(nil) end))",
    "return pcall(coroutine.wrap(function() error(false) end))",
    "return pcall(coroutine.wrap(function() error(true) end))",
    "local e = {} local ok, got = pcall(coroutine.wrap(function() error(e) end)) return ok, got == e",
    "local ok, got = pcall(coroutine.wrap(function() error(print) end)) return ok, got == print",
    "local u = newproxy() local ok, got = pcall(coroutine.wrap(function() error(u) end)) return ok, got == u",
    "local f = coroutine.wrap(function() end) f() return pcall(f)",
    "local f = coroutine.wrap(function() end) f() f()",
    "local f = coroutine.wrap(function(...) local a, b = coroutine.yield(select('#', ...)) return a + b "
    "end)\n"
    "return f(1, 2, 3), f(4, 5)",
    "return coroutine.resume(coroutine.create(function() error('text') end))",
    "return coroutine.resume(coroutine.create(function() error(42) end))",
    "return coroutine.resume(coroutine.create(function() error() end))",
    "local co = coroutine.create(function() end) coroutine.resume(co) return coroutine.resume(co)",
    "local co co = coroutine.create(function() return coroutine.resume(co) end) return coroutine.resume(co)",
    "return coroutine.resume(coroutine.running())",
    // load with a reader function.
    "local parts = {'return ', '1 ', '+ 2'} local i = 0\n"
    "return load(function() i = i + 1 return parts[i] end)()",
    "local done = false\n"
    "return load(function() if done then return '' end done = true return 'return 5' end)()",
    "local n = 0 return load(function() n = n + 1 if n == 1 then return 1 end end)",
    "return load(function() return true end)",
    "return load(function() return {} end)",
    "return load(function() error('stop') end)",
    "local e = {} local f, got = load(function() error(e) end) return f, got == e",
    "local done local f, e = load(function() if done then return nil end done = true return 'x = = 1' end,\n"
    "  '=reader') return f, e",
    "return load('return ...', 'chunk name')(7)",
    "return load('syntax error here')",
    "local f = load('return debug.getinfo(1, \"S\").source', '@Named.lua') return f()",
    "return pcall(load, 'return 1', 'x', 'b')",
};

// Binary mode keeps the separators and line ends as the runner wrote them. A file that cannot be
// opened gives an empty string rather than an error; SplitRecords then finds no records, and the
// callers' size check fails.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What plain LuaJIT gives for each snippet.
std::vector<std::string> RunPlain(const std::vector<std::string>& snippets) {
    // Destroyed only when the function returns, after the outcomes have been read into memory, so
    // both files stay within its lifetime.
    TestSupport::TempDir dir;
    const auto input = dir.Path() / "snippets";
    const auto output = dir.Path() / "outcomes";
    {
        // The inner block closes the stream, and so flushes it, before the runner opens the file.
        // Otherwise the runner could see a cut-off input, and SplitRecords would drop the
        // unfinished last snippet.
        std::ofstream out(input, std::ios::binary);
        // The last snippet needs its separator too, since only ended records count. A snippet that
        // held the separator character itself would be split in two and shift every later outcome
        // by one.
        for (const std::string& s : snippets)
            out << s << PlainLuaJit::kRecordEnd;
    }
    // Only standard output goes to the file. The runner's own complaints go to standard error, so
    // they show up in the test's output and never mix with the outcomes.
    const std::string command =
        std::string("'") + PLAIN_LUAJIT_RUNNER + "' '" + input.string() + "' > '" + output.string() + "'";
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed run the code goes on with whatever was written, and the
    // callers' size check stops the test if outcomes are missing.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return PlainLuaJit::SplitRecords(ReadAll(output));
}

// What the host gives: each snippet in a fresh, started state of the binding layer.
std::string RunInHost(const std::string& snippet) {
    // Declared before the state, so it is destroyed after it; the search folder is added before
    // the state starts. Making both anew for each call matches the runner, which opens a new state
    // per snippet: globals, jit.off() or compiled traces left by one snippet cannot change the
    // next.
    LuaBind::ScriptLoader loader;
    loader.AddSearchFolder(LUABIND_TEST_SCRIPT_DIR);
    LuaBind::LuaState state;
    state.Start();
    return PlainLuaJit::RunSnippet(state.L(), snippet);
}

// Outcomes are compared as text, so a snippet must not return a table, a userdata or a Lua
// function itself: tostring shows its address, which differs between the two processes. The
// snippets that raise such values return a comparison such as got == e instead.
TEST(LuaLikePlainLuaJit, EverySnippetGivesWhatPlainLuaJitGives) {
    const std::vector<std::string> snippets(std::begin(kSnippets), std::end(kSnippets));
    const std::vector<std::string> plain = RunPlain(snippets);
    // Fatal, because the loop indexes plain by the snippet's position. If the runner ended early
    // there would be fewer outcomes than snippets, and plain[i] would read past the end.
    ASSERT_EQ(plain.size(), snippets.size());
    for (std::size_t i = 0; i < snippets.size(); ++i) {
        EXPECT_EQ(RunInHost(snippets[i]), plain[i]) << "snippet:\n" << snippets[i];
    }
}

// Recursion through the callbacks of table.sort and table.foreach(i) ends in Lua's own "stack
// overflow" at (nearly) the depth of plain LuaJIT: the guards add no frame that stays.
TEST(LuaLikePlainLuaJit, RecursionThroughCallbacksReachesTheDepthOfPlainLuaJit) {
    // In each snippet r calls a library function whose callback calls r again, until the stack
    // runs out and the outer pcall catches the error. n counts the calls of r, so it is the depth
    // reached. The comparator calls r before it compares anything, so the sort order plays no
    // part.
    const std::vector<std::string> snippets = {
        "local n = 0 local function r() n = n + 1 table.sort({2, 1}, function(a, b) r() return a < b end) "
        "end\n"
        "local ok, e = pcall(r) return ok, e, n",
        "local n = 0 local function r() n = n + 1 table.foreachi({1}, function() r() end) end\n"
        "local ok, e = pcall(r) return ok, e, n",
        "local n = 0 local function r() n = n + 1 table.foreach({a = 1}, function() r() end) end\n"
        "local ok, e = pcall(r) return ok, e, n",
    };
    const std::vector<std::string> plain = RunPlain(snippets);
    ASSERT_EQ(plain.size(), snippets.size());
    for (std::size_t i = 0; i < snippets.size(); ++i) {
        const std::string host = RunInHost(snippets[i]);
        // An outcome has the form false, message, n, joined by tabs. Searching from the end finds
        // the tab before n even if the message holds tabs of its own.
        const std::size_t hostTab = host.rfind('\t'), plainTab = plain[i].rfind('\t');
        // Without a tab the position would be npos, and npos + 1 wraps to 0, so std::stod would be
        // given the whole outcome instead of the count.
        ASSERT_NE(hostTab, std::string::npos) << host;
        ASSERT_NE(plainTab, std::string::npos) << plain[i];
        // The status and the message must match exactly; only the depth is allowed to differ.
        EXPECT_EQ(host.substr(0, hostTab), plain[i].substr(0, plainTab)) << snippets[i];
        const double hostDepth = std::stod(host.substr(hostTab + 1));
        const double plainDepth = std::stod(plain[i].substr(plainTab + 1));
        // The tolerance is 2% of the plain depth, in both directions: with a plain depth of 1000,
        // host depths from 980 to 1020 pass.
        EXPECT_NEAR(hostDepth, plainDepth, plainDepth * 0.02) << snippets[i];
    }
}

// The host's own waits (coroutine.start, coroutine.wait) work inside a table.foreachi callback too.
TEST(LuaLikePlainLuaJit, TheHostsWaitsWorkInsideForeachCallbacks) {
    // The letters show when the coroutine runs and the numbers when the loop does. The coroutine
    // runs at once up to its first wait, giving a. Frame 1 is noted before its Update resumes the
    // coroutine, which adds b; the Update of frame 2 ends foreachi and adds c from foreach; that
    // of frame 3 adds done. Frame 4 finds nothing left to resume. A wait that did not hold until
    // the next Update would put two letters side by side.
    EXPECT_EQ(
        RunInHost("local out = {}\n"
                  "coroutine.start(function()\n"
                  "  table.foreachi({'a', 'b'}, function(i, v) out[#out + 1] = v coroutine.wait(0) end)\n"
                  "  table.foreach({c = 1}, function(k) out[#out + 1] = k coroutine.step() end)\n"
                  "  out[#out + 1] = 'done'\n"
                  "end)\n"
                  "for frame = 1, 4 do out[#out + 1] = frame LuaBind.Update(0.1, 0.1) end\n"
                  "return table.concat(out, ',')"),
        "a,1,b,2,c,3,done,4");
}

}  // namespace
