// The edit loop through the kestrune executable, each next to a baseline measured in the same run:
//  - save -> first frame of the restarted game with `kestrune run GAME --watch`, for a game of 200
//    modules, against running it again (`kestrune run GAME --frames 1`, which packs what changed);
//  - `kestrune run SOURCE` with nothing changed, on a source of 10,000 files, against starting from the
//    packed content (`kestrune run --content OUT`).
// Times are whole-process wall-clock times (manual time); the save benchmark reports its median (p50).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ratio_main.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path root;
std::vector<std::string> childEnv;
// The executable measured: KESTRUNE_BENCH_EXE, else the one built beside this program. --watch is in
// development builds only; a release build's benchmarks of it say so and are skipped.
std::string kestrune = KESTRUNE_EXE;
bool canWatch = true;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every file below `dir` an hour older, as the files of a game one has worked on are: the content build
// trusts a stamp only once it is some seconds old.
void Age(const fs::path& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file())
            fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::hours(1));
    }
}

// kestrune with `args`, its standard output on a pipe (returned in `out`), standard error discarded.
pid_t Start(const std::vector<std::string>& args, int& out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argvStore{kestrune};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : childEnv)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out = fds[0];
    return pid;
}

// Reads `out` until `text` has come; false at the end of the output or after 10 s.
bool WaitFor(int out, std::string& seen, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    char buffer[4096];
    while (seen.find(text) == std::string::npos) {
        pollfd pfd{out, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) return false;
        const ssize_t n = ::read(out, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// A whole run to its end; its wall-clock seconds, or a negative number when it failed.
double TimedRun(const std::vector<std::string>& args) {
    const auto begin = Clock::now();
    int out = -1;
    const pid_t pid = Start(args, out);
    std::string seen;
    char buffer[4096];
    while (::read(out, buffer, sizeof buffer) > 0) {
    }
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The watched game: 200 modules required at start; the first frame prints the token module's value.
const fs::path& WatchedGame() {
    static const fs::path game = [] {
        const fs::path dir = root / "game", lua = dir / "Assets/MainGame/Scripts/Lua";
        Write(dir / "content.json", R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})");
        std::string main = "local Main = {}\nfunction Main.start()\n    local sum = 0\n";
        for (int i = 0; i < 200; ++i) {
            std::string text = "local M = {}\nfunction M.value(x)\n";
            while (text.size() < 600)
                text += "    x = x + " + std::to_string(text.size()) + "\n";
            text += "    return x\nend\nreturn M\n";
            Write(lua / ("Game/Module" + std::to_string(i) + ".lua"), text);
            main += "    sum = sum + require('Game.Module" + std::to_string(i) + "').value(1)\n";
        }
        main += R"(    local token = require('Token')
    local first = true
    UpdateBeat:Add(function()
        if first then first = false print('first frame ' .. token) end
    end)
end
return Main
)";
        Write(lua / "Core/Common/Main.lua", main);
        Write(lua / "Token.lua", "return 't0'");
        Age(dir);
        return dir;
    }();
    return game;
}

void SaveToFirstFrame(benchmark::State& state, bool watch) {
    const fs::path game = WatchedGame(), token = game / "Assets/MainGame/Scripts/Lua/Token.lua";
    int out = -1;
    pid_t pid = -1;
    std::string seen;
    if (watch && !canWatch) {
        state.SkipWithError("--watch is in development builds only: set KESTRUNE_BENCH_EXE to one");
        return;
    }
    if (watch) {
        pid = Start({"run", game.string(), "--headless", "--watch"}, out);
        if (!WaitFor(out, seen, "first frame t0")) state.SkipWithError("the watched run did not start");
    }
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const std::string value = "t" + std::to_string(++n) + "x";
        Write(token, "return '" + value + "'");
        const auto saved = Clock::now();
        if (watch) {
            if (!WaitFor(out, seen, "first frame " + value)) state.SkipWithError("no restart seen");
        } else if (TimedRun({"run", game.string(), "--headless", "--frames", "1"}) < 0) {
            state.SkipWithError("the run failed");
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - saved).count());
        state.SetIterationTime(times.back());
        // The next save comes a while after the last restart, as a developer's does.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(out);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["p50_ms"] = times[times.size() / 2] * 1000;
}

// The 10,000-file source, packed once and then once more with its bundles aged, so that the runs
// measured find everything unchanged by its stamps.
const fs::path& LargeSource() {
    static const fs::path source = [] {
        const fs::path dir = root / "large", lua = dir / "Assets/MainGame/Scripts/Lua";
        Write(dir / "content.json", R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})");
        Write(lua / "Core/Common/Main.lua", "return { start = function() end }");
        for (int i = 0; i < 10000; ++i) {
            Write(lua / ("Data/D" + std::to_string(i / 100) + "/Item" + std::to_string(i) + ".lua"),
                  "return { id = " + std::to_string(i) + ", name = 'item " + std::to_string(i) + "' }\n");
        }
        Age(dir);
        TimedRun({"run", dir.string(), "--headless", "--frames", "1"});
        Age(root / "cache");
        TimedRun({"run", dir.string(), "--headless", "--frames", "1"});
        TimedRun({"pack", dir.string(), (root / "large-packed").string()});
        return dir;
    }();
    return source;
}

void Run10k(benchmark::State& state, bool fromSource) {
    const fs::path source = LargeSource();
    const std::vector<std::string> args =
        fromSource ? std::vector<std::string>{"run", source.string(), "--headless", "--frames", "1"}
                   : std::vector<std::string>{"run",        "--content", (root / "large-packed").string(),
                                              "--headless", "--frames",  "1"};
    for (auto _ : state) {
        const double seconds = TimedRun(args);
        if (seconds < 0) state.SkipWithError("the run failed");
        state.SetIterationTime(seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/kestrune-bench-watch-XXXXXX";
    root = ::mkdtemp(pattern);
    childEnv = {"XDG_CACHE_HOME=" + (root / "cache").string(), "XDG_DATA_HOME=" + (root / "data").string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("XDG_CACHE_HOME=") && !entry.starts_with("XDG_DATA_HOME="))
            childEnv.push_back(entry);
    }
    if (const char* exe = std::getenv("KESTRUNE_BENCH_EXE"); exe && *exe) kestrune = exe;
    {
        int out = -1;
        const pid_t pid = Start({"run", "--help"}, out);
        std::string help;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;)
            help.append(buffer, static_cast<std::size_t>(n));
        ::close(out);
        ::waitpid(pid, nullptr, 0);
        canWatch = help.find("--watch") != std::string::npos;
    }
    benchmark::RegisterBenchmark("SaveToFirstFrame200_Watch", SaveToFirstFrame, true)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveToFirstFrame200_RunAgain", SaveToFirstFrame, false)
        ->UseManualTime()
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Run10000_SourceUnchanged", Run10k, true)
        ->UseManualTime()
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Run10000_PackedContent", Run10k, false)
        ->UseManualTime()
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    const int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"save -> first frame: --watch against running again",
          "SaveToFirstFrame200_Watch/iterations:30/manual_time",
          "SaveToFirstFrame200_RunAgain/iterations:10/manual_time"},
         {"10,000-file source unchanged against packed content (at least 0.5 asked)",
          "Run10000_SourceUnchanged/iterations:10/manual_time",
          "Run10000_PackedContent/iterations:10/manual_time"}});
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
