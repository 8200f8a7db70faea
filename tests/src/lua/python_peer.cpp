/*
 * Starts the system's Python as a child process, reads its standard output through a pipe and
 * reaps it at the end. ReadLine keeps whatever follows a line in `buffered_` for the next call;
 * Finish drains the pipe and that buffer, then ends the process. Finish sets `pid_` to -1, so the
 * destructor does not signal an id that the system may have given to another process.
 */
#include "python_peer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace LuaTest {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

pid_t Spawn(const std::vector<std::string>& args, int outFd, int* pipeRead) {
    std::vector<std::string> store{kPython};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `store`, which therefore has to be complete by now and
    // must outlive the spawn call.
    for (auto& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        // The duplicate does not inherit close-on-exec, so the child keeps its output although the
        // pipe was opened with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        if (pipeRead) posix_spawn_file_actions_addclose(&actions, *pipeRead);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    int rc = posix_spawn(&pid, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

bool PythonPeer::CanImport(const std::vector<std::string>& modules) {
    if (::access(kPython, X_OK) != 0) return false;
    std::string imports;
    for (const auto& m : modules)
        imports += "import " + m + "\n";
    pid_t pid = Spawn({"-c", imports}, -1, nullptr);
    if (pid < 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PythonPeer::PythonPeer(const std::string& script, const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // -u turns off Python's output buffering; a line such as the port would otherwise wait in the
    // child.
    std::vector<std::string> all{"-u", script};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = Spawn(all, fds[1], &fds[0]);
    ::close(fds[1]);
    // The parent's write end is closed by now, so reading meets the end of file once the child's
    // side is closed.
    out_ = fds[0];
    if (pid_ < 0) throw std::runtime_error("cannot start /usr/bin/python3 " + script);
}

PythonPeer::~PythonPeer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

std::string PythonPeer::ReadLine(std::chrono::milliseconds timeout) {
    // One deadline for the whole call: output that arrives in pieces does not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd entry{out_, POLLIN, 0};
        // The check for zero or less comes first because poll takes a negative timeout as no
        // limit.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return {};
        char chunk[4096];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string PythonPeer::Finish(std::chrono::milliseconds timeout) {
    std::string rest;
    for (std::string line; !(line = ReadLine(timeout)).empty();)
        rest += line + "\n";
    // A last piece without a line end is never returned by ReadLine, so it is added here.
    rest += buffered_;
    buffered_.clear();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);  // it has closed its output: done, or stuck
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return rest;
}

}  // namespace LuaTest
