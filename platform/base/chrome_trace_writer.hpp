#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Engine {

// Writes a trace in the Chrome trace event format (the JSON object form with "traceEvents") that
// Perfetto and chrome://tracing open: complete events ("ph":"X"), instant events, counters and the
// process and thread names as metadata. Times are given in steady-clock nanoseconds and written in
// microseconds from `origin`. Text is escaped and made well-formed UTF-8. Events are streamed to the
// file as they come; Finish closes the JSON. Errors throw std::runtime_error naming the file.
class ChromeTraceWriter {
  public:
    ChromeTraceWriter(const std::filesystem::path& file, std::int64_t origin);
    ~ChromeTraceWriter();
    ChromeTraceWriter(const ChromeTraceWriter&) = delete;
    ChromeTraceWriter& operator=(const ChromeTraceWriter&) = delete;

    // A span on thread `tid`. A non-empty detail is shown as the event's "for" argument.
    void Complete(int tid, std::string_view name, std::string_view detail, std::int64_t begin,
                  std::int64_t end);
    // A point in time on thread `tid` (a Lua sample), with its detail as the "stack" argument.
    void Instant(int tid, std::string_view name, std::string_view detail, std::int64_t at);
    // One value of the counter `name` at `at`.
    void Counter(std::string_view name, double value, std::int64_t at);
    void ProcessName(std::string_view name);
    void ThreadName(int tid, std::string_view name);
    // Ends the JSON with `otherData` (a JSON object text) and closes the file.
    void Finish(std::string_view otherData = "{}");

    const std::filesystem::path& File() const noexcept { return file_; }
    std::uint64_t EventCount() const noexcept { return events_; }

  private:
    void BeginEvent();
    void AppendEventStart(std::string_view phase, int tid);
    void Append(std::string_view text);
    void AppendInteger(std::int64_t value);
    void AppendString(std::string_view text);
    void AppendMicroseconds(std::int64_t ns);
    void AppendNumber(double value);
    void AppendThousandths(unsigned fraction);
    void Flush(bool force);

    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    std::int64_t origin_;
    int pid_;
    std::uint64_t events_ = 0;
    int lastTid_ = -1;
    std::string lastTidText_;
    fmt::memory_buffer buffer_;
};

}  // namespace Engine
