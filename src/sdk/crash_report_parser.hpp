#pragma once

#include <string>

namespace Core::SDK {

// The crash-reporting SDK's severities.
enum class LogSeverity {
    Log = 0,
    LogDebug = 1,
    LogInfo = 2,
    LogWarning = 3,
    LogAssert = 4,
    LogError = 5,
    LogException = 6
};

const char* LogSeverityName(LogSeverity severity);

// Turns a log line into a crash report's name, reason and stack trace:
// - an exception line "Type: message" gives the name Type and the reason message;
// - an "Unhandled Exception: Namespace.Type: detail at A.B () at C.D ()" line gives the name Type (the
//   last part of a dotted or "::" name), the reason detail and the "at" frames appended to the stack
//   trace, one a line; a LuaScriptException's Lua traceback is appended the same way, a line per frame;
// - any other line gives the reason as it is and the name NAME_PREFIX + the severity's name.
// Parsing never fails: whatever cannot be matched is reported as the plain message.
struct CrashReport {
    static constexpr const char* NAME_PREFIX = "Kestrune";

    std::string name;
    std::string reason;
    std::string stackTrace;

    // `name` as given wins over the parsed one when not empty.
    static CrashReport Build(LogSeverity severity, const std::string& name, const std::string& message,
                             const std::string& stackTrace);
    // The stack trace as it is posted: blank lines and frames of collections, enumerators, constructors
    // and the crash reporter itself dropped; ":" turned into "."; paths cut to begin at "/Assets/".
    static std::string CleanStackTrace(const std::string& stackTrace);
};

}  // namespace Core::SDK
