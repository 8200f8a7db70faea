/*
 * Records how long each phase of recent frames took and a snapshot of counters, and writes both as
 * JSON. FramePhases turns clock marks into milliseconds and stores them in a ring, while
 * FrameEnded rebuilds the counters from scratch. Json only reads what these two left.
 */
#include "engine/frame_history.hpp"

#include <fmt/format.h>

#include <cmath>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/node.hpp"

namespace Engine {

FrameHistory::FrameHistory()
    : logLinesAtFrameStart_(Log::LineCount()),
      originTicks_(Profiler::Now()),
      originNanoseconds_(Profiler::SteadyNanoseconds()) {
    frames_.reserve(kFrames);
}

// The clock's rate from the time since this began: good enough for a graph from the first frames on.
double FrameHistory::Milliseconds(std::int64_t ticks) const {
    // Otherwise the rate is measured since construction: if 3,000,000 ticks took 1,000,000 ns,
    // then 6,000 ticks are 2,000 ns, or 0.002 ms. Early frames are converted with a rougher rate
    // and are not recalculated later.
    if (Profiler::TicksAreNanoseconds()) return static_cast<double>(ticks) / 1e6;
    const std::int64_t elapsedTicks = Profiler::Now() - originTicks_;
    const std::int64_t elapsedNanoseconds = Profiler::SteadyNanoseconds() - originNanoseconds_;
    // Avoids dividing by zero when no tick has passed yet.
    if (elapsedTicks <= 0) return 0;
    return static_cast<double>(ticks) * static_cast<double>(elapsedNanoseconds) /
           static_cast<double>(elapsedTicks) / 1e6;
}

void FrameHistory::FrameBegins(std::int64_t) {}

void FrameHistory::FramePhases(std::int64_t frame, const FramePhaseMarks& marks) {
    Frame record{frame, Milliseconds(marks.back() - marks.front()), {}};
    // Phase k lies between marks k and k + 1, so there must be one more mark than phases.
    for (std::size_t k = 0; k < kFramePhases.size(); ++k)
        record.phases[k] = Milliseconds(marks[k + 1] - marks[k]);
    if (frames_.size() < kFrames) {
        frames_.push_back(record);
    } else {
        // Once full, next_ is the oldest record, which is overwritten before next_ moves on.
        frames_[next_] = record;
        next_ = (next_ + 1) % kFrames;
    }
}

void FrameHistory::FrameEnded(std::int64_t, std::int64_t, std::int64_t) {
    counters_.clear();
    counters_.emplace_back("Draw calls", static_cast<double>(ProfileCounters::DrawCalls()));
    counters_.emplace_back("Live nodes", static_cast<double>(Node::LiveCount()));
    const std::uint64_t lines = Log::LineCount();
    // LineCount is a running total, so the frame's share is the difference from the previous
    // reading.
    counters_.emplace_back("Log lines", static_cast<double>(lines - logLinesAtFrameStart_));
    logLinesAtFrameStart_ = lines;
    ProfileCounters::ForEach(
        [this](const std::string& name, double value) { counters_.emplace_back(name, value); });
}

std::string FrameHistory::Json() const {
    // JSON has no notation for NaN or infinity, so these become 0.
    auto number = [](double v) { return std::isfinite(v) ? fmt::format("{:.3f}", v) : std::string("0"); };
    std::string out = "{\"phases\":[";
    for (std::size_t k = 0; k < kFramePhases.size(); ++k)
        out += fmt::format("{}\"{}\"", k ? "," : "", kFramePhases[k]);
    out += "],\"frames\":[";
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        // While the ring fills, next_ is 0 and this is plain order; when full with next_ at 2, it
        // reads 2 to 599, then 0 and 1.
        const Frame& f = frames_[(next_ + i) % frames_.size()];
        out += fmt::format("{}[{},{}", i ? "," : "", f.number, number(f.total));
        for (double phase : f.phases)
            out += "," + number(phase);
        out += ']';
    }
    out += "],\"counters\":{";
    for (std::size_t i = 0; i < counters_.size(); ++i)
        out += fmt::format("{}\"{}\":{}", i ? "," : "", counters_[i].first, number(counters_[i].second));
    return out + "}}";
}

}  // namespace Engine
