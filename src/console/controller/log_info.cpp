/*
 * Converts log levels to and from their names, maps engine log types onto levels, and hashes and
 * formats single log records. The level's numeric value doubles as the index into the name table,
 * and both directions of the name conversion rely on that.
 */
#include "console/controller/log_info.hpp"

#include <array>

namespace Core::Log {

namespace {
// Must stay in the order of the LogLevel values.
constexpr std::array<const char*, LOG_LEVEL_COUNT> kLevelNames{"DEBUG", "INFO",  "WARN",
                                                               "ERROR", "FATAL", "System"};
}

const char* LogLevelName(LogLevel level) {
    // A negative level becomes a huge index here and so falls back to "DEBUG" below.
    auto index = static_cast<std::size_t>(level);
    return index < kLevelNames.size() ? kLevelNames[index] : "DEBUG";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (std::size_t k = 0; k < kLevelNames.size(); ++k)
        if (name == kLevelNames[k]) return static_cast<LogLevel>(k);
    return std::nullopt;
}

LogLevel ConvertLogLevel(Engine::LogType type) {
    switch (type) {
        case Engine::LogType::Error:
            return LogLevel::ERROR;
        case Engine::LogType::Warning:
            return LogLevel::WARN;
        case Engine::LogType::Exception:
            return LogLevel::FATAL;
        default:
            return LogLevel::DEBUG;
    }
}

std::int32_t StringHash(std::string_view text) noexcept {
    std::uint32_t hash = 2166136261u;
    // Read as unsigned, so bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

std::int32_t LogInfo::Hash() const noexcept {
    std::uint32_t h = static_cast<std::uint32_t>(StringHash(text));
    // A missing stack trace gives 0 and an empty one gives the hash of an empty string, as
    // equality also tells them apart.
    h = h * 397u ^ (stackTrace ? static_cast<std::uint32_t>(StringHash(*stackTrace)) : 0u);
    h = h * 397u ^ static_cast<std::uint32_t>(level);
    return static_cast<std::int32_t>(h);
}

std::string LogInfo::ToString() const {
    std::string out;
    out.reserve(dateTime.size() + text.size() + 16 + (stackTrace ? stackTrace->size() : 0));
    out.append(dateTime).append(" ").append(LogLevelName(level)).append("\n").append(text);
    if (stackTrace && !stackTrace->empty()) out.append("\n").append(*stackTrace);
    return out;
}

}  // namespace Core::Log
