#include "process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/temp_dir.hpp"

extern char** environ;

namespace TestSupport {

namespace {
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

ProcessResult RunKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir dir;
    auto outPath = dir.Path() / "out", errPath = dir.Path() / "err";
    std::vector<std::string> argvStore{KESTRUNE_EXE};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // One entry per name: the caller's, then the run's own folders, then what is inherited. (With
    // duplicates, which one a program sees depends on what reads the environment: a shell keeps the
    // last, as the emulator's wrapper script of a cross build does.)
    std::vector<std::string> envStore;
    std::set<std::string> names;
    auto add = [&](std::string entry) {
        if (names.insert(entry.substr(0, entry.find('='))).second) envStore.push_back(std::move(entry));
    };
    for (const auto& e : env)
        add(e);
    add("XDG_DATA_HOME=" + (dir.Path() / "data").string());
    add("XDG_CACHE_HOME=" + (dir.Path() / "cache").string());
    for (char** e = environ; *e; ++e)
        add(*e);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argvStore[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

}  // namespace TestSupport
