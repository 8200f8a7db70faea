#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the kestrune executable with `args` (no shell) and collects its output.
ProcessResult RunKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// The same with standard output and error going to one file, as on a terminal: `out` holds both.
ProcessResult RunKestruneOneOutput(const std::vector<std::string>& args,
                                   const std::vector<std::string>& env = {});

class TempDir;

// The kestrune executable running in the background (no shell), for runs that go on: its output is
// read while it runs. It is ended (SIGTERM) when this object goes.
class RunningKestrune {
  public:
    RunningKestrune(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~RunningKestrune();
    RunningKestrune(const RunningKestrune&) = delete;
    RunningKestrune& operator=(const RunningKestrune&) = delete;

    // Standard output and error so far.
    std::string Out() const;
    std::string Err() const;
    // Waits until standard output holds `text` at or after byte `from`; false when the process ended
    // first or `limit` passed (a limit for a hung run, not a speed requirement).
    bool WaitFor(std::string_view text, std::size_t from,
                 std::chrono::seconds limit = std::chrono::seconds(30));
    bool Running();
    // Ends the process if it still runs; its exit code (128 + signal when a signal ended it).
    int Stop();

  private:
    std::unique_ptr<TempDir> dir_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

}  // namespace TestSupport
