/*
 * Starts the kestrune executable with posix_spawn and reads back what it printed. Output goes to
 * files in a temporary folder made for each run, so the child cannot stall on a full pipe while
 * nobody reads. Run blocks until the process ends and returns its code and text together, while
 * RunningKestrune keeps the pid and rereads the files as they grow. Once its child is reaped, pid_
 * becomes -1 and exitCode_ holds the result, so Stop does not signal a pid that may belong to
 * another process by then.
 */
#include "process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.hpp"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace TestSupport {

namespace {
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

namespace {

// Starts kestrune with its output in `dir`/out and `dir`/err (or both in `dir`/out when `oneOutput`),
// and its data and cache folders in `dir`.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& dir, bool oneOutput = false) {
    auto outPath = dir / "out", errPath = dir / "err";
    std::vector<std::string> argvStore{KESTRUNE_EXE};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    // These pointers refer into argvStore, which must not change until the spawn is done; envp
    // depends on envStore in the same way. Both arrays end with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // One entry per name: the caller's, then the run's own folders, then what is inherited. (With
    // duplicates, which one a program sees depends on what reads the environment: a shell keeps the
    // last, as the emulator's wrapper script of a cross build does.)
    std::vector<std::string> envStore;
    std::set<std::string> names;
    // The name is the text before '=', and the first entry with a name wins: after a caller's
    // XDG_CACHE_HOME=/x, the run's own XDG_CACHE_HOME is dropped.
    auto add = [&](std::string entry) {
        if (names.insert(entry.substr(0, entry.find('='))).second) envStore.push_back(std::move(entry));
    };
    for (const auto& e : env)
        add(e);
    add("XDG_DATA_HOME=" + (dir / "data").string());
    add("XDG_CACHE_HOME=" + (dir / "cache").string());
    for (char** e = environ; *e; ++e)
        add(*e);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (oneOutput) {
        // Must follow the open of descriptor 1. Both descriptors then share one file offset, so
        // the two streams interleave instead of overwriting each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so any nonzero value is a failure and no child
    // needs reaping.
    if (rc != 0) throw std::runtime_error("cannot start " + argvStore[0]);
    return pid;
}

int ExitCode(int status) {
    // A normal exit(1) gives 1; an end by SIGTERM, which is 15, gives 128 + 15 = 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

namespace {
ProcessResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env, bool oneOutput) {
    TempDir dir;
    const pid_t pid = Spawn(args, env, dir.Path(), oneOutput);
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.exitCode = ExitCode(status);
    // Read while `dir` is still in scope, since the result outlives the folder object.
    result.out = ReadAll(dir.Path() / "out");
    if (!oneOutput) result.err = ReadAll(dir.Path() / "err");
    return result;
}
}  // namespace

ProcessResult RunKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return Run(args, env, false);
}

ProcessResult RunKestruneOneOutput(const std::vector<std::string>& args,
                                   const std::vector<std::string>& env) {
    return Run(args, env, true);
}

// dir_ is declared before pid_, so the folder exists by the time Spawn opens its output files
// there.
RunningKestrune::RunningKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env)
    : dir_(std::make_unique<TempDir>()), pid_(Spawn(args, env, dir_->Path())) {}

RunningKestrune::~RunningKestrune() {
    Stop();
}

std::string RunningKestrune::Out() const {
    return ReadAll(dir_->Path() / "out");
}

std::string RunningKestrune::Err() const {
    return ReadAll(dir_->Path() / "err");
}

bool RunningKestrune::WaitFor(std::string_view text, std::size_t from, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::string out = Out();
        // Searched before the check for life, so text already printed counts even when the process
        // has ended since.
        if (out.size() > from && out.find(text, from) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline || !Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool RunningKestrune::Running() {
    // Once reaped, pid_ is -1, and waitpid(-1) would collect some other child of the test.
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG, 0 means the child still runs; otherwise this call has reaped it, and its
    // status has to be kept now.
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    exitCode_ = ExitCode(status);
    pid_ = -1;
    return false;
}

int RunningKestrune::Stop() {
    // Running also collects a process that ended by itself, so its real exit code is returned. A
    // second Stop returns the stored code again.
    if (Running()) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = ExitCode(status);
        pid_ = -1;
    }
    return exitCode_;
}

}  // namespace TestSupport
