#pragma once

#include <spdlog/sinks/dist_sink.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace Engine {

// Passes lines on to its sinks (stderr, Player.log), except a line identical to the last one written
// (same level, source, text and stack) that comes within a second of it: such repeats are counted, and
// "(repeated N times)" is written before the next line that passes, or by Finish. An error raised every
// frame then costs a line a second, not sixty. The console gets every line: it has its own collapsing.
class RepeatFilterSink : public spdlog::sinks::dist_sink<std::mutex> {
  public:
    static constexpr std::chrono::seconds kWindow{1};

    // Writes the count of the repeats not yet reported.
    void Finish();

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;

  private:
    void WritePending(const spdlog::details::log_msg* next);

    std::string lastText_;
    spdlog::level::level_enum lastLevel_ = spdlog::level::off;
    spdlog::source_loc lastSource_;
    spdlog::log_clock::time_point lastWritten_{};
    std::size_t repeats_ = 0;
};

}  // namespace Engine
