#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.hpp"

namespace Engine {

// The last frames' times, phase by phase, and the latest per-frame counters, for a live view of where
// the time goes (the remote console's profiler panel). Main thread.
class FrameHistory : public FrameObserver {
  public:
    static constexpr std::size_t kFrames = 600;

    FrameHistory();

    void FrameBegins(std::int64_t frame) override;
    void FramePhases(std::int64_t frame, const FramePhaseMarks& marks) override;
    void FrameEnded(std::int64_t frame, std::int64_t begin, std::int64_t end) override;

    // {"phases": [names], "frames": [[frame, total ms, ms of each phase...], ...] (oldest first),
    //  "counters": {name: value, ...}}
    std::string Json() const;
    std::size_t FrameCount() const noexcept { return frames_.size(); }

  private:
    struct Frame {
        std::int64_t number;
        double total;
        std::array<double, kFramePhases.size()> phases;
    };
    double Milliseconds(std::int64_t ticks) const;

    std::vector<Frame> frames_;  // a ring once full
    std::size_t next_ = 0;
    std::vector<std::pair<std::string, double>> counters_;
    std::uint64_t logLinesAtFrameStart_ = 0;
    std::int64_t originTicks_, originNanoseconds_;
};

}  // namespace Engine
