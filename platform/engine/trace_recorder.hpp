#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "base/chrome_trace_writer.hpp"
#include "base/profiler.hpp"
#include "engine/runtime.hpp"

namespace Engine {

// A run's trace: enables the profiler for the frames asked for and samples the per-frame counters on
// the main thread; a thread of its own drains every thread's events into a Chrome trace file, so that
// formatting and writing stay off the frame. Finish closes the file. It belongs to the run, not to a
// game: a game restarted in place keeps writing into the same trace.
class TraceRecorder : public FrameObserver {
  public:
    // The frames to record, both included, counted over the run (the first frame is 1): a game
    // restarted in place on a fresh runtime goes on counting where the last one stopped.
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
    // Distinct event names written so far.
    std::size_t AreaCount() const noexcept { return areaCount_.load(std::memory_order_relaxed); }
    bool Finished() const noexcept { return finished_; }

  private:
    void WriterLoop();
    // Drains the rings into the file (the writer thread, then Finish), counting the events into
    // `written`. Returns false after an error.
    bool DrainEvents(std::size_t& written);
    // Nanoseconds of the steady clock for a time of the profiler's clock.
    std::int64_t Nanoseconds(std::int64_t ticks);
    void WriteEvent(const ProfileThread& thread, const ProfileEvent& event);

    std::filesystem::path file_;
    FrameRange range_;
    std::unique_ptr<ChromeTraceWriter> writer_;
    bool recording_ = false;
    bool finished_ = false;
    std::int64_t frames_ = 0;    // recorded
    std::int64_t runFrame_ = 0;  // the frame under way, counted over the run
    Summary summary_;            // once finished
    std::uint64_t logLinesAtFrameStart_ = 0;

    // The writer thread's; Finish reads them after joining it.
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> writerStopped_{false};  // after a write error too
    std::string error_;
    std::uint64_t dropped_ = 0;
    std::map<int, std::string> threadNames_;
    // The last thread written for, and recent names by address: most events repeat both.
    const ProfileThread* lastThread_ = nullptr;
    std::uint64_t lastThreadChanges_ = 0;
    std::array<const char*, 64> seenNames_{};
    std::set<std::string_view> areas_;
    std::atomic<std::size_t> areaCount_{0};
    // Ticks to nanoseconds: the clocks read together at the start, and the rate measured once.
    std::int64_t originTicks_, originNanoseconds_;
    double nanosecondsPerTick_ = 0;
};

}  // namespace Engine
