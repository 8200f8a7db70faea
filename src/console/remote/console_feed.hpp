#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "console/controller/log_info.hpp"

namespace Core::Log {
class ConsoleController;
}

namespace Core::Log::Remote {

class EventHub;

// Streams the running console to the pages: every record of its log window and every System line
// as a "log" event, and a "status" event (the FPS label's text, the log bound) when it changes. It
// attaches to one controller at a time and outlives them, so the stream stays open while the game
// restarts its console. Main thread, except Status.
class ConsoleFeed {
  public:
    // The longest text and stack trace sent for one line; the rest is cut, as the sinks cut theirs.
    static constexpr std::size_t MAX_FIELD_BYTES = 64 * 1024;

    explicit ConsoleFeed(EventHub& hub);
    ~ConsoleFeed();
    ConsoleFeed(const ConsoleFeed&) = delete;
    ConsoleFeed& operator=(const ConsoleFeed&) = delete;

    // The console whose log is streamed from now on; none detaches from the current one.
    void Attach(ConsoleController* controller);
    ConsoleController* Controller() const noexcept { return controller_; }
    // Once a frame: publishes the status when it changed.
    void Tick(std::int64_t frame);

    // Any thread: the last status published, as JSON.
    std::string Status() const;
    // Any thread: the attached console's log bound (1000 with none attached).
    int MaxLogNum() const noexcept { return maxLogNum_.load(std::memory_order_relaxed); }

    // The "log" event's data for one record, appended to `out`.
    static void AppendLogEventData(std::string& out, const LogInfo& info);

  private:
    void OnRecord(const LogInfo& info);
    void OnBatchEnd();
    void PublishStatus(std::int64_t frame);

    EventHub& hub_;
    ConsoleController* controller_ = nullptr;
    std::string fpsText_;
    std::string batch_;  // the "log" events of the records since the last batch end
    std::size_t batchCount_ = 0;
    std::atomic<int> maxLogNum_{1000};
    std::atomic<std::shared_ptr<const std::string>> status_;
};

}  // namespace Core::Log::Remote
