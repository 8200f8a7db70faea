#include "engine/trace_recorder.hpp"

#include <chrono>
#include <cmath>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/node.hpp"

namespace Engine {

namespace {

TraceRecorder* current = nullptr;

// The writer looks for events this often while few come, and drains without pause while many do
// (touching the rings' positions less often keeps it out of the recording threads' way).
constexpr auto kIdleInterval = std::chrono::milliseconds(1);
constexpr std::size_t kFewEvents = 1024;
// The time-stamp counter's rate is measured over at least this long (the clocks' reads are within
// tens of nanoseconds, so the rate is good to a few parts per million).
constexpr std::int64_t kRateMeasuredOver = 20'000'000;

}  // namespace

TraceRecorder::TraceRecorder(const std::filesystem::path& file, FrameRange range, std::string processName)
    : file_(file), range_(range) {
    originTicks_ = Profiler::Now();
    originNanoseconds_ = Profiler::SteadyNanoseconds();
    if (Profiler::TicksAreNanoseconds()) {
        originTicks_ = originNanoseconds_;
        nanosecondsPerTick_ = 1;
    }
    writer_ = std::make_unique<ChromeTraceWriter>(file, originNanoseconds_);
    writer_->ProcessName(processName);
    thread_ = std::thread([this] { WriterLoop(); });
    current = this;
}

TraceRecorder::~TraceRecorder() {
    if (current == this) current = nullptr;
    if (finished_) return;
    try {
        Finish();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

TraceRecorder* TraceRecorder::Current() noexcept {
    return current;
}

void TraceRecorder::FrameBegins(std::int64_t) {
    if (finished_ || ++runFrame_ != range_.first) return;
    Profiler::NameThread("Main thread");
    Profiler::Enable(true);
    recording_ = true;
    logLinesAtFrameStart_ = Log::LineCount();
}

void TraceRecorder::FrameEnded(std::int64_t, std::int64_t begin, std::int64_t end) {
    if (!recording_) return;
    ++frames_;
    // Frame time comes from the frame's own event; the rest are read now, at the frame's start.
    Profiler::RecordCounter("Draw calls", static_cast<double>(ProfileCounters::DrawCalls()), begin);
    Profiler::RecordCounter("Live nodes", static_cast<double>(Node::LiveCount()), begin);
    const std::uint64_t lines = Log::LineCount();
    Profiler::RecordCounter("Log lines", static_cast<double>(lines - logLinesAtFrameStart_), begin);
    logLinesAtFrameStart_ = lines;
    ProfileCounters::ForEach(
        [begin](const std::string& name, double value) { Profiler::RecordCounter(name, value, begin); });
    if (runFrame_ >= range_.last) {
        Profiler::Enable(false);
        recording_ = false;
    }
    // Frames that come faster than the writer can write (a headless run without pacing) wait for it
    // rather than lose events to a full ring.
    while (Profiler::Backlog() > Profiler::kRingCapacity / 2 &&
           !writerStopped_.load(std::memory_order_acquire))
        std::this_thread::yield();
}

void TraceRecorder::WriterLoop() {
    while (!stop_.load(std::memory_order_acquire)) {
        std::size_t written = 0;
        if (!DrainEvents(written)) break;
        if (written < kFewEvents) std::this_thread::sleep_for(kIdleInterval);
    }
    writerStopped_.store(true, std::memory_order_release);
}

std::int64_t TraceRecorder::Nanoseconds(std::int64_t ticks) {
    if (nanosecondsPerTick_ == 0) {
        // Measured once, so that every event converts alike and nesting stays exact.
        std::int64_t nanoseconds = Profiler::SteadyNanoseconds();
        if (nanoseconds - originNanoseconds_ < kRateMeasuredOver) {
            std::this_thread::sleep_for(
                std::chrono::nanoseconds(kRateMeasuredOver - (nanoseconds - originNanoseconds_)));
        }
        const std::int64_t nowTicks = Profiler::Now();
        nanoseconds = Profiler::SteadyNanoseconds();
        nanosecondsPerTick_ = static_cast<double>(nanoseconds - originNanoseconds_) /
                              static_cast<double>(nowTicks - originTicks_);
        if (!(nanosecondsPerTick_ > 0) || !std::isfinite(nanosecondsPerTick_)) nanosecondsPerTick_ = 1;
    }
    return originNanoseconds_ + std::llround(static_cast<double>(ticks - originTicks_) * nanosecondsPerTick_);
}

void TraceRecorder::WriteEvent(const ProfileThread& thread, const ProfileEvent& event) {
    if (&thread != lastThread_ || thread.changes != lastThreadChanges_) {
        threadNames_[thread.tid] = thread.name;
        lastThread_ = &thread;
        lastThreadChanges_ = thread.changes;
    }
    if (event.name == ProfileEvent::kCounter) {
        writer_->Counter(event.Detail(), event.CounterValue(), Nanoseconds(event.begin));
        return;
    }
    const char*& seen = seenNames_[(reinterpret_cast<std::uintptr_t>(event.name) >> 3) % seenNames_.size()];
    if (seen != event.name) {
        seen = event.name;
        if (areas_.insert(event.name).second) areaCount_.store(areas_.size(), std::memory_order_relaxed);
    }
    const std::int64_t begin = Nanoseconds(event.begin);
    if (event.end == ProfileEvent::kInstant) {
        writer_->Instant(thread.tid, event.name, event.Detail(), begin);
        return;
    }
    const std::int64_t end = Nanoseconds(event.end);
    writer_->Complete(thread.tid, event.name, event.Detail(), begin, end);
    if (event.name == std::string_view("Frame"))
        writer_->Counter("Frame time (ms)", static_cast<double>(end - begin) / 1e6, begin);
}

bool TraceRecorder::DrainEvents(std::size_t& written) {
    try {
        dropped_ += Profiler::Drain([&](const ProfileThread& thread, const ProfileEvent& event) {
            WriteEvent(thread, event);
            ++written;
        });
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
}

TraceRecorder::Summary TraceRecorder::Finish() {
    if (finished_) return summary_;
    finished_ = true;
    if (recording_) Profiler::Enable(false);
    recording_ = false;
    stop_.store(true, std::memory_order_release);
    thread_.join();
    std::size_t written = 0;
    if (error_.empty()) DrainEvents(written);
    if (!error_.empty()) throw std::runtime_error(error_);
    for (const auto& [tid, name] : threadNames_)
        writer_->ThreadName(tid, name);
    summary_ = {frames_, writer_->EventCount(), dropped_};
    writer_->Finish(fmt::format("{{\"frames\":{},\"droppedEvents\":{}}}", summary_.frames, summary_.dropped));
    return summary_;
}

}  // namespace Engine
