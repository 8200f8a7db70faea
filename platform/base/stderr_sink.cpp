/*
 * Tags log lines with a private source location and keeps the tagged ones off stderr.
 */
#include "base/stderr_sink.hpp"

namespace Engine {

namespace {
constexpr char kOnStderrAlready[] = "on stderr already";
}  // namespace

spdlog::source_loc OnStderrAlready() noexcept {
    return {kOnStderrAlready, 0, nullptr};
}

bool IsOnStderrAlready(const spdlog::details::log_msg& msg) noexcept {
    // Compares addresses, so another file name with equal text does not match.
    return msg.source.filename == kOnStderrAlready;
}

void StderrSink::log(const spdlog::details::log_msg& msg) {
    if (!IsOnStderrAlready(msg)) ansicolor_stderr_sink::log(msg);
}

}  // namespace Engine
