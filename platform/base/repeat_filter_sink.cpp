/*
 * Holds back quick repeats of a log line by comparing each message with the last one written and
 * counting matches until another line passes or Finish reports the count.
 */
#include "base/repeat_filter_sink.hpp"

#include <fmt/format.h>

namespace Engine {

void RepeatFilterSink::sink_it_(const spdlog::details::log_msg& msg) {
    const std::string_view text(msg.payload.data(), msg.payload.size());
    // Repeats leave lastWritten_ alone: after a line at 0.0 s, copies at 0.4 and 0.8 are counted
    // and one at 1.0 passes.
    if (msg.level == lastLevel_ && msg.source.filename == lastSource_.filename && text == lastText_ &&
        msg.time - lastWritten_ < kWindow) {
        ++repeats_;
        return;
    }
    // Must precede the assignments below, since the note takes its level and source from the old
    // values.
    WritePending(&msg);
    dist_sink::sink_it_(msg);
    lastText_.assign(text);
    lastLevel_ = msg.level;
    lastSource_ = msg.source;
    lastWritten_ = msg.time;
}

void RepeatFilterSink::WritePending(const spdlog::details::log_msg* next) {
    if (repeats_ == 0) return;
    const std::string text = fmt::format("(repeated {} times)", repeats_);
    // With the repeated line's source, so that it goes to the sinks the repeated line went to.
    spdlog::details::log_msg note(lastSource_, next ? next->logger_name : spdlog::string_view_t(), lastLevel_,
                                  text);
    repeats_ = 0;
    dist_sink::sink_it_(note);
}

void RepeatFilterSink::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    WritePending(nullptr);
    dist_sink::flush_();
}

}  // namespace Engine
