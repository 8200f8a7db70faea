/*
 * Writes a Chrome trace JSON file piece by piece. The constructor opens the file and starts the
 * event array, the event methods append to `buffer_`, and Finish closes the array and the file.
 * Complete, Instant and Counter pass the buffer to the file once it is large enough, while the
 * name records wait for a later flush. Finish has to come last: the destructor closes the file but
 * writes neither buffered bytes nor the closing brackets. Write failures are thrown as runtime
 * errors.
 */
#include "engine/chrome_trace_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/utf8.hpp"

namespace Engine {

namespace {

// 1 MiB, so that many small events share one fwrite.
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

std::runtime_error WriteError(const std::filesystem::path& file, int error) {
    return std::runtime_error(
        fmt::format("cannot write the trace {}: {}", file.string(), std::strerror(error)));
}

}  // namespace

ChromeTraceWriter::ChromeTraceWriter(const std::filesystem::path& file, std::int64_t origin)
    : file_(file), origin_(origin), pid_(static_cast<int>(::getpid())) {
    out_ = std::fopen(file.c_str(), "wb");
    if (!out_) throw WriteError(file, errno);
    fmt::format_to(std::back_inserter(buffer_), "{{\"displayTimeUnit\":\"ms\",\"traceEvents\":[");
}

ChromeTraceWriter::~ChromeTraceWriter() {
    if (out_) std::fclose(out_);
}

void ChromeTraceWriter::BeginEvent() {
    // The comma goes before each event but the first, so the array never ends in a trailing comma,
    // which JSON forbids.
    if (events_++ != 0) buffer_.push_back(',');
    buffer_.push_back('\n');
}

void ChromeTraceWriter::AppendString(std::string_view text) {
    auto out = std::back_inserter(buffer_);
    buffer_.push_back('"');
    const bool valid = Utf8::IsValid(text);
    // Kept in a named local because the loop below walks a view into it. Valid text is used
    // directly, without a copy.
    const std::string sanitized = valid ? std::string() : Utf8::Sanitize(text);
    for (char c : valid ? text : std::string_view(sanitized)) {
        switch (c) {
            case '"':
                fmt::format_to(out, "\\\"");
                break;
            case '\\':
                fmt::format_to(out, "\\\\");
                break;
            case '\n':
                fmt::format_to(out, "\\n");
                break;
            case '\r':
                fmt::format_to(out, "\\r");
                break;
            case '\t':
                fmt::format_to(out, "\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    fmt::format_to(out, "\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    buffer_.push_back(c);
                }
        }
    }
    buffer_.push_back('"');
}

// Microseconds with nanosecond digits, as the format's "ts" and "dur" are.
void ChromeTraceWriter::AppendTime(std::int64_t ns) {
    const std::int64_t relative = ns - origin_;
    const char* sign = relative < 0 ? "-" : "";
    // Negating in unsigned arithmetic avoids overflow for the smallest int64. With the sign kept
    // apart, -1500 ns is written as "-1.500"; dividing the signed value would lose the minus for
    // -500 ns, which is "-0.500".
    const std::uint64_t magnitude =
        relative < 0 ? 0 - static_cast<std::uint64_t>(relative) : static_cast<std::uint64_t>(relative);
    fmt::format_to(std::back_inserter(buffer_), "{}{}.{:03}", sign, magnitude / 1000, magnitude % 1000);
}

void ChromeTraceWriter::Complete(int tid, std::string_view name, std::string_view detail, std::int64_t begin,
                                 std::int64_t end) {
    BeginEvent();
    auto out = std::back_inserter(buffer_);
    fmt::format_to(out, "{{\"ph\":\"X\",\"pid\":{},\"tid\":{},\"name\":", pid_, tid);
    AppendString(name);
    fmt::format_to(out, ",\"ts\":");
    AppendTime(begin);
    fmt::format_to(out, ",\"dur\":");
    // AppendTime subtracts the origin, so it is added here to leave the bare length: begin 5000
    // and end 7500 give "2.500". An end before the begin is written as zero.
    AppendTime(origin_ + std::max<std::int64_t>(0, end - begin));
    if (!detail.empty()) {
        fmt::format_to(out, ",\"args\":{{\"for\":");
        AppendString(detail);
        buffer_.push_back('}');
    }
    buffer_.push_back('}');
    Flush(false);
}

void ChromeTraceWriter::Instant(int tid, std::string_view name, std::string_view detail, std::int64_t at) {
    BeginEvent();
    auto out = std::back_inserter(buffer_);
    fmt::format_to(out, "{{\"ph\":\"i\",\"s\":\"t\",\"pid\":{},\"tid\":{},\"name\":", pid_, tid);
    AppendString(name);
    fmt::format_to(out, ",\"ts\":");
    AppendTime(at);
    if (!detail.empty()) {
        fmt::format_to(out, ",\"args\":{{\"stack\":");
        AppendString(detail);
        buffer_.push_back('}');
    }
    buffer_.push_back('}');
    Flush(false);
}

void ChromeTraceWriter::Counter(std::string_view name, double value, std::int64_t at) {
    BeginEvent();
    auto out = std::back_inserter(buffer_);
    fmt::format_to(out, "{{\"ph\":\"C\",\"pid\":{},\"tid\":0,\"name\":", pid_);
    AppendString(name);
    fmt::format_to(out, ",\"ts\":");
    AppendTime(at);
    // JSON has no NaN or infinity.
    fmt::format_to(out, ",\"args\":{{\"value\":{}}}}}", std::isfinite(value) ? value : 0.0);
    Flush(false);
}

void ChromeTraceWriter::ProcessName(std::string_view name) {
    BeginEvent();
    fmt::format_to(
        std::back_inserter(buffer_),
        "{{\"ph\":\"M\",\"pid\":{},\"tid\":0,\"name\":\"process_name\",\"args\":{{\"name\":", pid_);
    AppendString(name);
    fmt::format_to(std::back_inserter(buffer_), "}}}}");
}

void ChromeTraceWriter::ThreadName(int tid, std::string_view name) {
    BeginEvent();
    fmt::format_to(std::back_inserter(buffer_),
                   "{{\"ph\":\"M\",\"pid\":{},\"tid\":{},\"name\":\"thread_name\",\"args\":{{\"name\":", pid_,
                   tid);
    AppendString(name);
    fmt::format_to(std::back_inserter(buffer_), "}}}}");
}

// Without `force`, anything below the threshold stays buffered. The buffer is cleared only after a
// complete write, and once Finish has given up the file a flush that gets this far throws EBADF.
void ChromeTraceWriter::Flush(bool force) {
    if (!force && buffer_.size() < kFlushAt) return;
    if (!out_) throw WriteError(file_, EBADF);
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
        throw WriteError(file_, errno);
    buffer_.clear();
}

// `otherData` is inserted as it stands, without quoting or escaping, so the caller must pass a
// complete JSON value such as {}.
void ChromeTraceWriter::Finish(std::string_view otherData) {
    fmt::format_to(std::back_inserter(buffer_), "\n],\"otherData\":{}}}\n", otherData);
    Flush(true);
    std::FILE* out = out_;
    // Cleared before anything below can throw, so the destructor does not close the same file
    // twice.
    out_ = nullptr;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        // Saved first because fclose may overwrite errno.
        const int error = errno;
        std::fclose(out);
        throw WriteError(file_, error);
    }
    if (std::fclose(out) != 0) throw WriteError(file_, errno);
}

}  // namespace Engine
