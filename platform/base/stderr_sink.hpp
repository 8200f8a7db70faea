#pragma once

#include <spdlog/common.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/ansicolor_sink.h>

namespace Engine {

// A line whose text already went where stderr goes (Lua's print writes standard output, which may be
// the same terminal) carries this source location: the stderr sink leaves it out, the log file keeps it.
// It has no line number, so no pattern shows it.
spdlog::source_loc OnStderrAlready() noexcept;
bool IsOnStderrAlready(const spdlog::details::log_msg& msg) noexcept;

// The log's stderr sink, coloured on a terminal, without the lines that are there already.
class StderrSink : public spdlog::sinks::ansicolor_stderr_sink_mt {
  public:
    StderrSink() : ansicolor_stderr_sink(spdlog::color_mode::automatic) {}
    void log(const spdlog::details::log_msg& msg) override;
};

}  // namespace Engine
