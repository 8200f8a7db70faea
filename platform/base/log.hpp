#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/delegate.hpp"

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// (condition, stackTrace, type), as raised by the log notifications.
using LogCallback = Delegate<void(const std::string&, const std::string&, LogType)>;

// The engine log. Every line goes to the sinks (stderr and, once configured, a rotating file), then to
// the threaded notification on the logging thread, then — only for lines logged on the main thread —
// to the main-thread notification. Handlers may be added and removed while other threads log.
class Log {
  public:
    // The sinks (stderr, the log file) get at most this many bytes of a message and of a stack trace, the
    // rest replaced by its size, so that no line can carry the file past its rotation size.
    static constexpr std::size_t kMaxSinkText = 64 * 1024;
    // The log file rotates at this size, keeping kLogFileCount earlier files.
    static constexpr std::size_t kLogFileSize = 5 * 1024 * 1024;
    static constexpr std::size_t kLogFileCount = 3;

    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    // An information line its writer has already written to standard output (Lua's print). When standard
    // output and stderr are the same file (a terminal, or both sent to one file), the stderr sink leaves it
    // out, so it shows once; the log file and the notifications get it as any line.
    static void InfoWrittenToStdout(std::string_view message);
    // "Unhandled Exception: <type>: <message>", with `where` as the first line of the stack text.
    static void UnhandledException(const std::exception& e, std::string_view where);
    static void UnhandledUnknown(std::string_view where);
    // An error line for a script's error, whose message holds the script's own traceback: its stack
    // text is `where` (the host place that caught it), not the native stack.
    static void ScriptErrorLine(std::string_view message, std::string_view where);

    // The lines logged on the main thread during start-up, before anything listened (the window, the
    // audio device): the last kEarlyLines of them since the runtime started (OpenEarlyLines), kept
    // until TakeEarlyLines hands them over (the console does when it starts) or the first frame is
    // over (CloseEarlyLines). Main thread only.
    struct EarlyLine {
        LogType type;
        std::string message, stackTrace;
    };
    static constexpr std::size_t kEarlyLines = 200;
    static std::vector<EarlyLine> TakeEarlyLines();
    static void OpenEarlyLines();
    static void CloseEarlyLines();

    // Lines written so far, from every thread.
    static std::uint64_t LineCount() noexcept;

    static void AddThreadedHandler(const LogCallback& handler);
    static void RemoveThreadedHandler(const LogCallback& handler);
    static void AddMainThreadHandler(const LogCallback& handler);
    static void RemoveMainThreadHandler(const LogCallback& handler);

    // The engine's thread; set by the runtime when it starts.
    static void SetMainThread();
    static bool IsMainThread();

    // Sinks: stderr (coloured on a terminal) when `toStderr`, plus a rotating file when `file` is set.
    // A line repeated within a second is written once to the sinks, then "(repeated N times)". The sinks
    // replaced are freed, their file closed, once no thread is writing a line through them. Main thread.
    static void ConfigureSinks(bool toStderr, const std::filesystem::path& file = {});
    // Writes the count of the repeats not yet reported (at the end of a run).
    static void FlushRepeats();

    // The native call stack of the caller, symbolised, one frame a line ("  at function (file:line)"),
    // skipping `skip` frames and ending at main. Error, assert and exception lines without a stack text
    // of their own get one; other lines get none.
    static std::string CaptureStackTrace(int skip = 1);
};

}  // namespace Engine
