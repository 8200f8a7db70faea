/*
 * Builds the trace's JSON text in a memory buffer and moves it to the file in large blocks. The
 * constructor writes the opening of the object, each event method appends one complete event, and
 * Finish closes the array and the file. Event methods share the buffer, the event count that
 * places the commas and a cached piece of text for the last thread id. Nothing here locks, so
 * calls on one writer must not overlap.
 */
#include "base/chrome_trace_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/utf8.hpp"

namespace Engine {

namespace {

// Buffered text reaches the file once it is at least this long, 1048576 bytes, so most events cost
// no system call.
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

std::runtime_error WriteError(const std::filesystem::path& file, int error) {
    return std::runtime_error(
        fmt::format("cannot write the trace {}: {}", file.string(), std::strerror(error)));
}

}  // namespace

ChromeTraceWriter::ChromeTraceWriter(const std::filesystem::path& file, std::int64_t origin)
    : file_(file), origin_(origin), pid_(static_cast<int>(::getpid())) {
    out_ = std::fopen(file.c_str(), "wb");
    // A throw here skips the destructor, which is harmless because no file is open.
    if (!out_) throw WriteError(file, errno);
    fmt::format_to(std::back_inserter(buffer_), "{{\"displayTimeUnit\":\"ms\",\"traceEvents\":[");
}

// Closes the file only if Finish has not; text still buffered is not written here.
ChromeTraceWriter::~ChromeTraceWriter() {
    if (out_) std::fclose(out_);
}

void ChromeTraceWriter::BeginEvent() {
    // The comma goes before each event except the first, since JSON allows none after the last.
    // Metadata events count too.
    if (events_++ != 0) buffer_.push_back(',');
    buffer_.push_back('\n');
}

void ChromeTraceWriter::Append(std::string_view text) {
    buffer_.append(text.data(), text.data() + text.size());
}

void ChromeTraceWriter::AppendInteger(std::int64_t value) {
    const fmt::format_int digits(value);
    buffer_.append(digits.data(), digits.data() + digits.size());
}

// Thread ids are written often and change rarely: the last one's digits are kept.
void ChromeTraceWriter::AppendEventStart(std::string_view phase, int tid) {
    BeginEvent();
    // The cached text runs up to the "name" key, so the caller must append the name's value next.
    if (tid != lastTid_) {
        lastTid_ = tid;
        lastTidText_ = fmt::format(",\"pid\":{},\"tid\":{},\"name\":", pid_, tid);
    }
    Append("{\"ph\":\"");
    Append(phase);
    buffer_.push_back('"');
    Append(lastTidText_);
}

void ChromeTraceWriter::AppendString(std::string_view text) {
    // Most texts need no escape: they go in as they are.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up take the slower path because their UTF-8 has to be checked.
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    });
    buffer_.push_back('"');
    if (plain) {
        Append(text);
        buffer_.push_back('"');
        return;
    }
    const std::string sanitized = Utf8::IsValid(text) ? std::string(text) : Utf8::Sanitize(text);
    for (char c : sanitized) {
        switch (c) {
            case '"':
                Append("\\\"");
                break;
            case '\\':
                Append("\\\\");
                break;
            case '\n':
                Append("\\n");
                break;
            case '\r':
                Append("\\r");
                break;
            case '\t':
                Append("\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    fmt::format_to(std::back_inserter(buffer_), "\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    buffer_.push_back(c);
                }
        }
    }
    buffer_.push_back('"');
}

// Microseconds with nanosecond digits, as the format's "ts" and "dur" are.
void ChromeTraceWriter::AppendMicroseconds(std::int64_t ns) {
    // The sign is written apart because the whole part may be 0: -500 ns gives "-", "0" and
    // ".500". Negating as unsigned also keeps the smallest 64-bit value from overflowing.
    if (ns < 0) buffer_.push_back('-');
    const std::uint64_t magnitude =
        ns < 0 ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
    AppendInteger(static_cast<std::int64_t>(magnitude / 1000));
    AppendThousandths(static_cast<unsigned>(magnitude % 1000));
}

// Whole numbers as they are, others to three decimals (the counters' kilobytes to the byte); JSON has no
// NaN or infinity, which are written as 0.
void ChromeTraceWriter::AppendNumber(double value) {
    // Below 9e15 the product with 1000 stays under 9e18, which fits a signed 64-bit integer;
    // larger values are left to fmt.
    if (!std::isfinite(value) || std::fabs(value) >= 9e15) {
        fmt::format_to(std::back_inserter(buffer_), "{}", std::isfinite(value) ? value : 0.0);
        return;
    }
    const std::int64_t thousandths = std::llround(value * 1000);
    // Tested after rounding, so 2.0004 becomes 2000 thousandths and is written as 2, while 1.5
    // becomes 1.500.
    if (thousandths % 1000 == 0) {
        AppendInteger(thousandths / 1000);
        return;
    }
    if (thousandths < 0) buffer_.push_back('-');
    const std::uint64_t magnitude = thousandths < 0 ? 0 - static_cast<std::uint64_t>(thousandths)
                                                    : static_cast<std::uint64_t>(thousandths);
    AppendInteger(static_cast<std::int64_t>(magnitude / 1000));
    AppendThousandths(static_cast<unsigned>(magnitude % 1000));
}

// Takes 0 to 999 and keeps leading zeros: 7 gives ".007".
void ChromeTraceWriter::AppendThousandths(unsigned fraction) {
    const char digits[4] = {'.', static_cast<char>('0' + fraction / 100),
                            static_cast<char>('0' + fraction / 10 % 10),
                            static_cast<char>('0' + fraction % 10)};
    Append(std::string_view(digits, 4));
}

void ChromeTraceWriter::Complete(int tid, std::string_view name, std::string_view detail, std::int64_t begin,
                                 std::int64_t end) {
    AppendEventStart("X", tid);
    AppendString(name);
    Append(",\"ts\":");
    AppendMicroseconds(begin - origin_);
    Append(",\"dur\":");
    // An end before the beginning gives a duration of 0 rather than a negative one.
    AppendMicroseconds(std::max<std::int64_t>(0, end - begin));
    if (!detail.empty()) {
        Append(",\"args\":{\"for\":");
        AppendString(detail);
        buffer_.push_back('}');
    }
    buffer_.push_back('}');
    Flush(false);
}

void ChromeTraceWriter::Instant(int tid, std::string_view name, std::string_view detail, std::int64_t at) {
    // The phase text closes its own string and adds the scope "t" (thread); AppendEventStart
    // supplies the last quote, giving "ph":"i","s":"t".
    AppendEventStart("i\",\"s\":\"t", tid);
    AppendString(name);
    Append(",\"ts\":");
    AppendMicroseconds(at - origin_);
    if (!detail.empty()) {
        Append(",\"args\":{\"stack\":");
        AppendString(detail);
        buffer_.push_back('}');
    }
    buffer_.push_back('}');
    Flush(false);
}

void ChromeTraceWriter::Counter(std::string_view name, double value, std::int64_t at) {
    AppendEventStart("C", 0);
    AppendString(name);
    Append(",\"ts\":");
    AppendMicroseconds(at - origin_);
    Append(",\"args\":{\"value\":");
    AppendNumber(value);
    Append("}}");
    Flush(false);
}

// Metadata has no timestamp and does not flush; it waits in the buffer for a later event or
// Finish.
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

void ChromeTraceWriter::Flush(bool force) {
    if (!force && buffer_.size() < kFlushAt) return;
    // Finish leaves `out_` null, so a later write ends here as a bad descriptor error.
    if (!out_) throw WriteError(file_, EBADF);
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
        throw WriteError(file_, errno);
    buffer_.clear();
}

void ChromeTraceWriter::Finish(std::string_view otherData) {
    fmt::format_to(std::back_inserter(buffer_), "\n],\"otherData\":{}}}\n", otherData);
    Flush(true);
    std::FILE* out = out_;
    // Cleared before the checks below can throw, so the destructor does not close the same file
    // again.
    out_ = nullptr;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        // Saved first, as fclose may change errno.
        const int error = errno;
        std::fclose(out);
        throw WriteError(file_, error);
    }
    // Closing can itself report a failed write, so its result counts too.
    if (std::fclose(out) != 0) throw WriteError(file_, errno);
}

}  // namespace Engine
