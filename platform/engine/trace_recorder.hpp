#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/chrome_trace_writer.hpp"
#include "engine/runtime.hpp"

namespace Engine {

// A run's trace: enables the profiler for the frames asked for, drains every thread's events after
// each of those frames into a Chrome trace file with the per-frame counters, and closes it at Finish.
// It belongs to the run, not to a game: a game restarted in place keeps writing into the same trace.
class TraceRecorder : public FrameObserver {
  public:
    // The frames to record, by the engine's frame count (the first frame is 1), both included.
    struct FrameRange {
        std::int64_t first = 1;
        std::int64_t last = std::numeric_limits<std::int64_t>::max();
    };
    struct Summary {
        std::int64_t frames = 0;    // frames recorded
        std::uint64_t events = 0;   // trace events written
        std::uint64_t dropped = 0;  // events lost to full rings
    };

    // Opens the file; throws std::runtime_error (a one-line reason naming the file) when it cannot.
    TraceRecorder(const std::filesystem::path& file, FrameRange range, std::string processName);
    // Finishes the trace when Finish was not called; a write error is logged.
    ~TraceRecorder() override;
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void FrameBegins(std::int64_t frame) override;
    void FrameEnded(std::int64_t frame, std::int64_t begin, std::int64_t end) override;

    // Stops recording, writes what is left and the thread names, and closes the file. Throws
    // std::runtime_error on a write error. Later calls return the same summary.
    Summary Finish();

    // The recorder of this run, or null (the console's device page shows its state).
    static TraceRecorder* Current() noexcept;
    const std::filesystem::path& File() const noexcept { return file_; }
    const FrameRange& Range() const noexcept { return range_; }
    // Distinct event names recorded so far.
    std::size_t AreaCount() const noexcept { return areas_.size(); }
    bool Finished() const noexcept { return finished_; }

  private:
    void DrainEvents();
    void WriteCounters(std::int64_t begin, std::int64_t end);

    std::filesystem::path file_;
    FrameRange range_;
    std::unique_ptr<ChromeTraceWriter> writer_;
    std::map<int, std::string> threadNames_;
    std::unordered_set<const char*> namePointers_;  // names seen, by address: most repeat
    std::set<std::string_view> areas_;
    std::uint64_t logLinesAtFrameStart_ = 0;
    bool recording_ = false;
    bool finished_ = false;
    Summary summary_;
};

}  // namespace Engine
