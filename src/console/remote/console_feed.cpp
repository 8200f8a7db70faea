/*
 * Turns log records and the FPS label of the attached console into event text for the hub. The log
 * window's listener calls OnRecord, which collects records in batch_, and OnBatchEnd hands them
 * over as one hub entry with their count. Status goes out separately and is also kept as a
 * snapshot that other threads can read.
 */
#include "console/remote/console_feed.hpp"

#include <fmt/format.h>

#include "console/controller/console_controller.hpp"
#include "console/remote/event_hub.hpp"
#include "console/remote/http_message.hpp"

namespace Core::Log::Remote {

namespace {

// Cuts at a UTF-8 character boundary. If a three-byte character starts at byte 65535, text[65536]
// is a continuation byte, so the cut moves back to 65535 and drops the whole character instead of
// sending half of it.
std::string_view Cut(std::string_view text) {
    if (text.size() <= ConsoleFeed::MAX_FIELD_BYTES) return text;
    std::size_t size = ConsoleFeed::MAX_FIELD_BYTES;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

}  // namespace

ConsoleFeed::ConsoleFeed(EventHub& hub) : hub_(hub) {
    PublishStatus(0);
}

ConsoleFeed::~ConsoleFeed() {
    // The listener holds this object's address, so it has to be removed before the members go; an
    // attached controller must therefore still be alive here.
    Attach(nullptr);
}

namespace {

// A batch larger than this goes out before its frame ends, so that no entry of the ring grows huge.
constexpr std::size_t kMaxBatchBytes = 256 * 1024;

}  // namespace

void ConsoleFeed::AppendLogEventData(std::string& data, const LogInfo& info) {
    data += "{\"t\":";
    AppendJsonString(data, info.dateTime);
    data += ",\"l\":";
    data += static_cast<char>('0' + static_cast<int>(info.level));  // 0 to 5
    data += ",\"m\":";
    AppendJsonString(data, Cut(info.text));
    if (info.stackTrace && !info.stackTrace->empty()) {
        data += ",\"s\":";
        AppendJsonString(data, Cut(*info.stackTrace));
    }
    data += '}';
}

void ConsoleFeed::Attach(ConsoleController* controller) {
    if (controller == controller_) return;
    if (controller_) controller_->GetLogWindow().SetRecordListener({});
    // Records still pending from the previous console go out before the status that announces the
    // change.
    OnBatchEnd();
    controller_ = controller;
    if (controller_) {
        maxLogNum_.store(controller_->GetLogWindow().MaxLogNum(), std::memory_order_relaxed);
        controller_->GetLogWindow().SetRecordListener(
            {[this](const LogInfo& info) { OnRecord(info); }, [this] { OnBatchEnd(); }});
    }
    PublishStatus(0);
}

void ConsoleFeed::OnRecord(const LogInfo& info) {
    batch_ += "event: log\ndata: ";
    AppendLogEventData(batch_, info);
    batch_ += "\n\n";
    ++batchCount_;
    if (batch_.size() > kMaxBatchBytes) OnBatchEnd();
}

void ConsoleFeed::OnBatchEnd() {
    // A batch end with no records publishes nothing, which also covers the end that follows an
    // early flush from OnRecord.
    if (!batchCount_) return;
    hub_.PublishBatch(std::move(batch_), batchCount_);
    // A moved-from string has an unspecified value, so it is cleared before the next record is
    // appended.
    batch_.clear();
    batchCount_ = 0;
}

void ConsoleFeed::Tick(std::int64_t frame) {
    // Only a changed label triggers a status; a new frame number alone does not.
    if (!controller_ || controller_->FPSText() == fpsText_) return;
    fpsText_ = controller_->FPSText();
    PublishStatus(frame);
}

void ConsoleFeed::PublishStatus(std::int64_t frame) {
    std::string data = "{\"fps\":";
    AppendJsonString(data, fpsText_);
    fmt::format_to(std::back_inserter(data), ",\"frame\":{},\"maxLogNum\":{},\"console\":{}}}", frame,
                   maxLogNum_.load(std::memory_order_relaxed), controller_ ? "true" : "false");
    // The snapshot is stored before the event is published, so a client that reacts to the event
    // by asking for Status does not get an older one. Each status is a new immutable string, so a
    // reader keeps its copy alive while this pointer is replaced.
    status_.store(std::make_shared<const std::string>(data), std::memory_order_release);
    hub_.Publish("status", data);
}

std::string ConsoleFeed::Status() const {
    std::shared_ptr<const std::string> status = status_.load(std::memory_order_acquire);
    return status ? *status : std::string("{}");
}

}  // namespace Core::Log::Remote
