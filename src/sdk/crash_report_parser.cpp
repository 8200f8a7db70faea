/*
 * Splits a logged line into the name, reason and stack of a crash report, and separately tidies a
 * stack trace for posting. Build picks one of two patterns by severity and message text; when
 * neither fits, or parsing throws, it keeps the whole message and makes a name from the severity.
 * Frames written inside an unhandled exception's message are moved to the end of the stack. The
 * two compiled patterns are the only shared state, built on first use and then kept.
 */
#include "sdk/crash_report_parser.hpp"

// Must come before pcre2.h, which uses it to map its generic names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace Core::SDK {

namespace {

std::string Trim(std::string_view text) {
    // The cast matters for bytes of 0x80 and above: where char is signed they are negative, and
    // std::isspace is undefined for such values.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A compiled pattern with named groups, in single-line mode (the dot matches line breaks too). It
// matches bytes, so log text that is not valid UTF-8 is parsed like any other.
class Pattern {
  public:
    explicit Pattern(const char* pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_DOTALL,
                              &error, &offset, nullptr);
        // The patterns are built inside Build's try block, so this throw ends in the plain
        // fallback report.
        if (!code_) throw std::logic_error("crash report pattern does not compile");
        // The result can be ignored: without JIT code, pcre2_match uses its interpreter.
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
    }
    ~Pattern() { pcre2_code_free(code_); }
    // A copy would free the same compiled code twice.
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The named groups of a match, or nothing.
    std::optional<std::map<std::string, std::string>> Match(const std::string& subject,
                                                            std::initializer_list<const char*> groups) const {
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
            pcre2_match_data_create_from_pattern(code_, nullptr), pcre2_match_data_free);
        if (!data) return std::nullopt;
        int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             data.get(), nullptr);
        // Negative covers both no match and a matching error, such as a limit reached; callers
        // treat them alike.
        if (rc < 0) return std::nullopt;
        std::map<std::string, std::string> result;
        for (const char* group : groups) {
            PCRE2_SIZE length = 0;
            PCRE2_UCHAR* value = nullptr;
            // A group that took no part in the match is left out of the map. Both patterns here
            // require all their groups, so the lookups by name after a match find them. The value
            // is a copy allocated by PCRE2 and has to be freed.
            if (pcre2_substring_get_byname(data.get(), reinterpret_cast<PCRE2_SPTR>(group), &value,
                                           &length) == 0) {
                result[group].assign(reinterpret_cast<const char*>(value), length);
                pcre2_substring_free(value);
            }
        }
        return result;
    }

  private:
    pcre2_code* code_ = nullptr;
};

// "System.FormatException: bad input" gives errorType "System.FormatException" and errorMessage
// "bad input". The type may hold no blank, so "Some Exception: x" does not match.
const Pattern& ExceptionLine() {
    static const Pattern pattern(R"(^(?<errorType>\S+):\s*(?<errorMessage>.*))");
    return pattern;
}

const Pattern& UnhandledLine() {
    static const Pattern pattern(
        R"(^Unhandled\s+Exception:\s*(?<exceptionName>\S+):\s*(?<exceptionDetail>.*))");
    return pattern;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Index of `part` in `text` when it occurs after the first character, else npos.
std::size_t FoundAfterFirst(std::string_view text, std::string_view part) {
    // A hit at index 0 counts as none, so the text in front of a reported hit is never empty.
    std::size_t at = text.find(part);
    return at != std::string_view::npos && at > 0 ? at : std::string_view::npos;
}

// With the detail "Bad state at A.B () at C.D ()", the first " at " is at index 9: the message
// becomes "Bad state", and "A.B ()" and "C.D ()" are added to the stack on lines of their own.
// Without " at " the whole detail is the message and the stack stays as it was.
void ParseUnhandled(const std::map<std::string, std::string>& groups, std::string& errorName,
                    std::string& errorMessage, std::string& stackTrace) {
    errorName = Trim(groups.at("exceptionName"));
    // The type's own name, without its namespaces ("System.InvalidOperationException", "LuaBind::X").
    for (std::string_view separator : {".", "::"}) {
        if (FoundAfterFirst(errorName, separator) != std::string::npos)
            errorName = errorName.substr(errorName.rfind(separator) + separator.size());
    }
    const std::string detail = Trim(groups.at("exceptionDetail"));
    if (std::size_t at = FoundAfterFirst(detail, " at "); at != std::string::npos) {
        errorMessage = detail.substr(0, at);
        std::string frames = ReplaceAll(detail.substr(at + 3), " at ", "\n");
        frames = ReplaceAll(frames, "in <filename unknown>:0", "");
        frames = ReplaceAll(frames, "[0x00000]", "");
        stackTrace = stackTrace + "\n" + Trim(frames);
    } else {
        errorMessage = detail;
    }
    constexpr std::string_view kTraceback = "stack traceback:";
    std::size_t traceback = FoundAfterFirst(detail, kTraceback);
    // Compares the name already stripped of its namespaces. This replaces the message chosen above
    // with the text before the traceback, and puts each " [" frame on a new line; frames added by
    // the " at " branch stay in the stack.
    if (errorName == "LuaScriptException" && detail.find(".lua") != std::string::npos &&
        traceback != std::string::npos) {
        errorMessage = detail.substr(0, traceback);
        std::string frames = ReplaceAll(detail.substr(traceback + kTraceback.size()), " [", " \n[");
        stackTrace = stackTrace + "\n" + Trim(frames);
    }
}

}  // namespace

const char* LogSeverityName(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Log:
            return "Log";
        case LogSeverity::LogDebug:
            return "LogDebug";
        case LogSeverity::LogInfo:
            return "LogInfo";
        case LogSeverity::LogWarning:
            return "LogWarning";
        case LogSeverity::LogAssert:
            return "LogAssert";
        case LogSeverity::LogError:
            return "LogError";
        case LogSeverity::LogException:
            return "LogException";
    }
    // A value without a case reads as "Log".
    return "Log";
}

CrashReport CrashReport::Build(LogSeverity severity, const std::string& name, const std::string& message,
                               const std::string& stackTrace) {
    std::string errorName, errorMessage, stack = stackTrace;
    if (!message.empty()) {
        try {
            // The engine logs what escapes a hook as an exception line "Unhandled Exception: ..."; the
            // same text at error level is read the same way.
            bool errorLevel = severity == LogSeverity::LogError || severity == LogSeverity::LogException;
            if (errorLevel && StartsWith(message, "Unhandled Exception:")) {
                // When the prefix is there but the pattern fails, as with "Unhandled Exception:
                // oops", the other pattern is not tried and the whole message becomes the reason.
                if (auto groups = UnhandledLine().Match(message, {"exceptionName", "exceptionDetail"}))
                    ParseUnhandled(*groups, errorName, errorMessage, stack);
            } else if (severity == LogSeverity::LogException &&
                       message.find("Exception") != std::string::npos) {
                if (auto groups = ExceptionLine().Match(message, {"errorType", "errorMessage"})) {
                    errorName = Trim((*groups)["errorType"]);
                    errorMessage = Trim((*groups)["errorMessage"]);
                }
            }
        } catch (...) {
            // ParseUnhandled may have filled some of these before the throw, so all three are
            // reset together and no half-parsed report goes out.
            errorName.clear();
            errorMessage.clear();
            stack = stackTrace;
        }
    }
    CrashReport report;
    report.reason = errorMessage.empty() ? message : errorMessage;
    // The caller's name wins, then the parsed one, then the prefix with the severity name, so the
    // name is never empty. An error line "disk full" with no name given ends in "LogError" and
    // keeps "disk full" as its reason.
    if (!name.empty())
        report.name = name;
    else if (!errorName.empty())
        report.name = errorName;
    else
        report.name = std::string(NAME_PREFIX) + LogSeverityName(severity);
    report.stackTrace = stack;
    return report;
}

std::string CrashReport::CleanStackTrace(const std::string& stackTrace) {
    std::string cleaned;
    std::size_t start = 0;
    // An empty trace, or one ending in a line break, gives one last empty line, which is skipped;
    // start then passes the size and the loop ends.
    while (start <= stackTrace.size()) {
        std::size_t end = stackTrace.find('\n', start);
        if (end == std::string::npos) end = stackTrace.size();
        std::string line = Trim(std::string_view(stackTrace).substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (StartsWith(line, "System.Collections.Generic.") || StartsWith(line, "ShimEnumerator") ||
            StartsWith(line, "CrashReporter") || line.find("..ctor") != std::string::npos) {
            continue;
        }
        // The lower-case copy serves only the search. It is changed byte for byte, so its indexes
        // also fit `line`, whose own case is kept.
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::size_t at = FoundAfterFirst(lower, "(at");
        std::size_t assets = FoundAfterFirst(lower, "/assets/");
        if (at != std::string::npos && assets != std::string::npos) {
            // "Game:Run() (at C:/proj/Assets/Run.cs:12)" becomes "Game.Run() (at
            // /Assets/Run.cs:12)": the folders before /Assets/ go, and the colon before the line
            // number stays because only the part before "(at" has its colons replaced.
            cleaned += ReplaceAll(line.substr(0, at), ":", ".") + "(at " + line.substr(assets);
        } else {
            cleaned += ReplaceAll(line, ":", ".");
        }
        cleaned += '\n';
    }
    return cleaned;
}

}  // namespace Core::SDK
