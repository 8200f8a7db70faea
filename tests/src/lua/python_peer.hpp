#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace LuaTest {

// A Python script run by Debian's /usr/bin/python3 (where the distribution's modules are) beside a test,
// its standard output read through a pipe. The process is killed if it is still running at the end.
class PythonPeer {
  public:
    // True when /usr/bin/python3 can import every module of `modules`.
    static bool CanImport(const std::vector<std::string>& modules);

    PythonPeer(const std::string& script, const std::vector<std::string>& args);
    ~PythonPeer();
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    // The next line of its output, without the line end; empty when none comes in time.
    std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits for the end (killing it after `timeout`) and gives the rest of its output.
    std::string Finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

}  // namespace LuaTest
