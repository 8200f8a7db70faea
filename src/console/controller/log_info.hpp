#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/log.hpp"

namespace Core::Log {

// The console's log levels. The names are also the level words of the textual message prefix and
// appear in saved and copied text.
enum class LogLevel : std::int32_t { DEBUG = 0, INFO = 1, WARN = 2, ERROR = 3, FATAL = 4, System = 5 };

inline constexpr int LOG_LEVEL_COUNT = 6;

const char* LogLevelName(LogLevel level);
// The level named `name` exactly ("DEBUG" ... "System"), or none.
std::optional<LogLevel> ParseLogLevel(std::string_view name);
// Engine log types onto console levels: Error → ERROR, Assert → DEBUG, Warning → WARN, Log → DEBUG,
// Exception → FATAL; anything else DEBUG. Plain messages are DEBUG, not INFO.
LogLevel ConvertLogLevel(Engine::LogType type);

// One record of the log window. Equal when text, stack trace and level are equal; the time plays no
// part, so identical messages collapse into one row.
struct LogInfo {
    std::string dateTime;
    std::string text;
    std::optional<std::string> stackTrace;  // none for System lines
    LogLevel level = LogLevel::DEBUG;

    friend bool operator==(const LogInfo& a, const LogInfo& b) {
        return a.level == b.level && a.text == b.text && a.stackTrace == b.stackTrace;
    }
    // ((hash(text) x 397) ^ hash(stackTrace)) x 397 ^ level, wrapping 32-bit arithmetic.
    std::int32_t Hash() const noexcept;
    // "{dateTime} {level}", a line break, the text, and the stack trace on a line of its own when set.
    std::string ToString() const;
};

// A stable 32-bit string hash (FNV-1a); the value never leaves the process.
std::int32_t StringHash(std::string_view text) noexcept;

}  // namespace Core::Log
