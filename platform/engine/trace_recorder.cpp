#include "engine/trace_recorder.hpp"

#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/profiler.hpp"

namespace Engine {

namespace {
TraceRecorder* current = nullptr;
}  // namespace

TraceRecorder::TraceRecorder(const std::filesystem::path& file, FrameRange range, std::string processName)
    : file_(file), range_(range), writer_(std::make_unique<ChromeTraceWriter>(file, Profiler::Now())) {
    writer_->ProcessName(processName);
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

void TraceRecorder::FrameBegins(std::int64_t frame) {
    if (finished_ || frame != range_.first) return;
    Profiler::NameThread("Main thread");
    Profiler::Enable(true);
    recording_ = true;
}

void TraceRecorder::FrameEnded(std::int64_t frame, std::int64_t begin, std::int64_t end) {
    if (!recording_) return;
    ++summary_.frames;
    WriteCounters(begin, end);
    if (frame >= range_.last) {
        Profiler::Enable(false);
        recording_ = false;
    }
    DrainEvents();
}

void TraceRecorder::WriteCounters(std::int64_t begin, std::int64_t end) {
    writer_->Counter("Frame time (ms)", static_cast<double>(end - begin) / 1e6, begin);
    writer_->Counter("Draw calls", static_cast<double>(ProfileCounters::DrawCalls()), begin);
    writer_->Counter("Live nodes", static_cast<double>(Node::LiveCount()), begin);
    const std::uint64_t lines = Log::LineCount();
    writer_->Counter("Log lines", static_cast<double>(lines - logLinesAtFrameStart_), begin);
    logLinesAtFrameStart_ = lines;
    ProfileCounters::ForEach(
        [&](const std::string& name, double value) { writer_->Counter(name, value, begin); });
}

void TraceRecorder::DrainEvents() {
    summary_.dropped += Profiler::Drain([this](const ProfileThread& thread, const ProfileEvent& event) {
        std::string& name = threadNames_[thread.tid];
        if (name != thread.name) name = thread.name;
        if (namePointers_.insert(event.name).second) areas_.insert(event.name);
        if (event.end == ProfileEvent::kInstant) {
            writer_->Instant(thread.tid, event.name, event.Detail(), event.begin);
        } else {
            writer_->Complete(thread.tid, event.name, event.Detail(), event.begin, event.end);
        }
    });
}

TraceRecorder::Summary TraceRecorder::Finish() {
    if (finished_) return summary_;
    finished_ = true;
    if (recording_) Profiler::Enable(false);
    recording_ = false;
    DrainEvents();
    for (const auto& [tid, name] : threadNames_)
        writer_->ThreadName(tid, name);
    summary_.events = writer_->EventCount();
    writer_->Finish(fmt::format("{{\"frames\":{},\"droppedEvents\":{}}}", summary_.frames, summary_.dropped));
    return summary_;
}

}  // namespace Engine
