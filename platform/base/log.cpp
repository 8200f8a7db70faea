#include "base/log.hpp"

#include <fmt/format.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/exceptions.hpp"
#include "base/repeat_filter_sink.hpp"
#include "base/stderr_sink.hpp"
#include "base/type_name.hpp"
// Last: it defines libdw's names as macros around backward-cpp's header.
#include "base/symbolizer_backend.hpp"

namespace Engine {

namespace {

// Handler lists and the logger are read by every logging thread and replaced, rarely, by the main
// thread. Readers load a plain atomic pointer; a replaced list is retired rather than freed, so a reader
// still walking it is never left with freed memory. Lists are replaced a handful of times per run
// (handlers added at start-up), so the retired ones cost nothing. A replaced logger (sinks set each time
// a runtime starts, a restart under --watch included) holds a file open, so it is freed once no thread
// is writing a line (see FreeRetiredLoggers).
struct HandlerList {
    std::vector<LogCallback> handlers;
    const HandlerList* retiredNext = nullptr;
};

struct Handlers {
    std::atomic<const HandlerList*> threaded{new HandlerList()};
    std::atomic<const HandlerList*> mainThread{new HandlerList()};
    std::atomic<const HandlerList*> retired{nullptr};
};

Handlers& GetHandlers() {
    static Handlers handlers;
    return handlers;
}

void Retire(const HandlerList* list) {
    auto& retired = GetHandlers().retired;
    auto* mutableList = const_cast<HandlerList*>(list);
    const HandlerList* head = retired.load(std::memory_order_relaxed);
    do {
        mutableList->retiredNext = head;
    } while (
        !retired.compare_exchange_weak(head, list, std::memory_order_release, std::memory_order_relaxed));
}

std::shared_ptr<spdlog::logger> MakeLogger(bool toStderr, const std::filesystem::path& file) {
    std::vector<spdlog::sink_ptr> sinks;
    if (toStderr) {
        auto sink = std::make_shared<StderrSink>();
        sink->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        sinks.push_back(sink);
    }
    if (!file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        try {
            auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                file.string(), Log::kLogFileSize, Log::kLogFileCount);
            sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%t] %l %v");
            sinks.push_back(sink);
        } catch (const spdlog::spdlog_ex& e) {
            fprintf(stderr, "log file %s cannot be opened: %s\n", file.string().c_str(), e.what());
        }
    }
    auto filter = std::make_shared<RepeatFilterSink>();
    filter->set_sinks(std::move(sinks));
    auto logger = std::make_shared<spdlog::logger>("kestrune", std::move(filter));
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

void FinishRepeats(spdlog::logger& logger) {
    for (const auto& sink : logger.sinks())
        if (auto* filter = dynamic_cast<RepeatFilterSink*>(sink.get())) filter->Finish();
}

// The loggers: the current one, and those replaced while a thread may still have been writing through
// them. Never destroyed, and the current logger is never freed: lines are logged, and repeats flushed,
// from exit handlers and static destructors that may run after this file's statics would have gone.
struct Loggers {
    std::shared_ptr<spdlog::logger> current;
    std::vector<std::shared_ptr<spdlog::logger>> retired;  // main thread only
};
Loggers& OwnedLoggers() {
    static auto* loggers = new Loggers{MakeLogger(true, {}), {}};
    return *loggers;
}
std::atomic<spdlog::logger*>& Logger() {
    static std::atomic<spdlog::logger*> logger{OwnedLoggers().current.get()};
    return logger;
}

// Lines begun (also LineCount) and lines finished, on every thread. A writer may hold the logger it
// loaded between the two. Read finished first, then begun: when they are equal, no line was being
// written at the first read, and every writer that loaded a logger replaced before it has finished. One
// atomic add a line more than counting the lines, instead of two for a count of writers inside.
std::atomic<std::uint64_t> linesBegun{0};
std::atomic<std::uint64_t> linesFinished{0};
struct LineBeingWritten {
    LineBeingWritten() noexcept { linesBegun.fetch_add(1, std::memory_order_seq_cst); }
    ~LineBeingWritten() { linesFinished.fetch_add(1, std::memory_order_release); }
    LineBeingWritten(const LineBeingWritten&) = delete;
    LineBeingWritten& operator=(const LineBeingWritten&) = delete;
};

// Frees the retired loggers (their files closed) once no line is being written, waiting a little for
// that; a logger still in use is kept for the next call. Main thread, outside Write.
void FreeRetiredLoggers() {
    auto& retired = OwnedLoggers().retired;
    for (int attempt = 0; !retired.empty() && attempt < 1000; ++attempt) {
        const std::uint64_t finished = linesFinished.load(std::memory_order_seq_cst);
        if (linesBegun.load(std::memory_order_seq_cst) == finished) {
            retired.clear();
            return;
        }
        std::this_thread::yield();
    }
}

std::atomic<std::thread::id> mainThreadId{};

// Source files of this project by their path in the tree; others as the debug information has them.
std::string SourceName(const std::string& file) {
    static const std::string root = std::string(KESTRUNE_SOURCE_ROOT) + "/";
    std::string name = std::filesystem::path(file).lexically_normal().string();
    if (name.starts_with(root)) return name.substr(root.size());
    // A build folder's relative paths ("../../platform/...").
    while (name.starts_with("../"))
        name.erase(0, 3);
    return name;
}
thread_local int notifyDepth = 0;
// Set by InfoWrittenToStdout for the one line it writes.
thread_local bool nextOnStderrAlready = false;

// Whether standard output and stderr lead to the same place, so that a line on the first is seen where
// the second is. Asked each time: a test may redirect them while the process runs.
bool StdoutIsStderr() {
    struct stat out = {};
    struct stat err = {};
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// Start-up lines (main thread only, so no lock): open until taken or the first frame is over.
struct EarlyLines {
    bool open = false;
    std::deque<Log::EarlyLine> lines;
};
EarlyLines& Early() {
    static EarlyLines early;
    return early;
}

spdlog::level::level_enum LevelOf(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            return spdlog::level::err;
        case LogType::Warning:
            return spdlog::level::warn;
        case LogType::Log:
            break;
    }
    return spdlog::level::info;
}

// A text as the sinks write it: whole when short, else a prefix (not splitting a UTF-8 character) and
// the number of bytes left out.
std::string_view Bounded(std::string_view text, std::string& storage) {
    if (text.size() <= Log::kMaxSinkText) return text;
    std::size_t cut = Log::kMaxSinkText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    storage.assign(text.substr(0, cut));
    storage += "... (" + std::to_string(text.size() - cut) + " more bytes)";
    return storage;
}

void Notify(const HandlerList* list, const std::string& message, const std::string& stack, LogType type) {
    for (const LogCallback& handler : list->handlers) {
        try {
            handler(message, stack, type);
        } catch (const std::exception& e) {
            // Logging from here would recurse into the failing handler.
            if (auto* logger = Logger().load(std::memory_order_acquire))
                logger->error("log handler failed: {}", e.what());
        }
    }
}

void Change(std::atomic<const HandlerList*>& slot, const LogCallback& handler, bool add) {
    const HandlerList* current = slot.load(std::memory_order_acquire);
    for (;;) {
        auto next = std::make_unique<HandlerList>();
        next->handlers = current->handlers;
        if (add) {
            next->handlers.push_back(handler);
        } else {
            auto it = std::find(next->handlers.rbegin(), next->handlers.rend(), handler);
            if (it == next->handlers.rend()) return;
            next->handlers.erase(std::next(it).base());
        }
        if (slot.compare_exchange_weak(current, next.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire)) {
            next.release();
            Retire(current);
            return;
        }
    }
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

std::uint64_t Log::LineCount() noexcept {
    return linesBegun.load(std::memory_order_relaxed);
}

void Log::InfoWrittenToStdout(std::string_view message) {
    nextOnStderrAlready = StdoutIsStderr();
    Write(LogType::Log, message);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    const LineBeingWritten line;
    // Taken at once: a line a handler logs while this one is notified is an ordinary line.
    const bool onStderrAlready = std::exchange(nextOnStderrAlready, false);
    std::string text(message);
    std::string stack(stackTrace);
    bool isError = type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
    if (stack.empty() && isError) stack = CaptureStackTrace(2);

    if (auto* logger = Logger().load(std::memory_order_acquire)) {
        std::string boundedText, boundedStack;
        if (isError && !stack.empty()) {
            std::string_view shown(stack);
            while (shown.ends_with('\n'))
                shown.remove_suffix(1);
            logger->log(LevelOf(type), "{}\n{}", Bounded(text, boundedText), Bounded(shown, boundedStack));
        } else {
            logger->log(onStderrAlready ? OnStderrAlready() : spdlog::source_loc{}, LevelOf(type), "{}",
                        Bounded(text, boundedText));
        }
    }

    // The early lines are the main thread's alone: other threads must not even read whether they are open.
    if (EarlyLines& early = Early(); IsMainThread() && early.open) {
        early.lines.push_back({type, text, stack});
        if (early.lines.size() > kEarlyLines) early.lines.pop_front();
    }

    // A handler that logs may recurse; past a few levels only the sinks see the line.
    if (notifyDepth > 3) return;
    ++notifyDepth;
    auto& handlers = GetHandlers();
    Notify(handlers.threaded.load(std::memory_order_acquire), text, stack, type);
    if (IsMainThread()) Notify(handlers.mainThread.load(std::memory_order_acquire), text, stack, type);
    --notifyDepth;
}

void Log::UnhandledException(const std::exception& e, std::string_view where) {
    std::string stack = where.empty() ? std::string() : "  at " + std::string(where) + "\n";
    // A script's error carries the script's traceback; where the host caught it adds nothing.
    if (!dynamic_cast<const ScriptError*>(&e) || stack.empty()) stack += CaptureStackTrace(2);
    Write(LogType::Exception, "Unhandled Exception: " + ExceptionTypeName(e) + ": " + e.what(), stack);
}

void Log::ScriptErrorLine(std::string_view message, std::string_view where) {
    Write(LogType::Error, message, "  at " + std::string(where) + "\n");
}

void Log::UnhandledUnknown(std::string_view where) {
    std::string stack = where.empty() ? std::string() : "  at " + std::string(where) + "\n";
    Write(LogType::Exception, "Unhandled Exception: unknown: a value that is not an exception was thrown",
          stack + CaptureStackTrace(2));
}

void Log::AddThreadedHandler(const LogCallback& handler) {
    if (handler) Change(GetHandlers().threaded, handler, true);
}
void Log::RemoveThreadedHandler(const LogCallback& handler) {
    Change(GetHandlers().threaded, handler, false);
}
void Log::AddMainThreadHandler(const LogCallback& handler) {
    if (handler) Change(GetHandlers().mainThread, handler, true);
}
void Log::RemoveMainThreadHandler(const LogCallback& handler) {
    Change(GetHandlers().mainThread, handler, false);
}

void Log::SetMainThread() {
    mainThreadId.store(std::this_thread::get_id());
}
bool Log::IsMainThread() {
    return mainThreadId.load() == std::this_thread::get_id();
}

void Log::ConfigureSinks(bool toStderr, const std::filesystem::path& file) {
    Loggers& loggers = OwnedLoggers();
    std::shared_ptr<spdlog::logger> logger = MakeLogger(toStderr, file);
    Logger().store(logger.get(), std::memory_order_seq_cst);
    std::shared_ptr<spdlog::logger> old = std::exchange(loggers.current, std::move(logger));
    FinishRepeats(*old);
    old->flush();
    loggers.retired.push_back(std::move(old));
    FreeRetiredLoggers();
}

std::vector<Log::EarlyLine> Log::TakeEarlyLines() {
    EarlyLines& early = Early();
    std::vector<EarlyLine> lines(std::make_move_iterator(early.lines.begin()),
                                 std::make_move_iterator(early.lines.end()));
    CloseEarlyLines();
    return lines;
}

void Log::OpenEarlyLines() {
    EarlyLines& early = Early();
    early.open = true;
    early.lines.clear();
}

void Log::CloseEarlyLines() {
    EarlyLines& early = Early();
    early.open = false;
    early.lines.clear();
}

void Log::FlushRepeats() {
    if (auto* logger = Logger().load(std::memory_order_acquire)) FinishRepeats(*logger);
}

std::string Log::CaptureStackTrace(int skip) {
    // Only the main thread's lines carry a native stack. Symbolising reads debug information under a
    // lock, which must not hold up a thread that logs; and on first use libdw sets up its debuginfod
    // client (libcurl and OpenSSL state), which a short-lived worker thread would leave behind.
    if (!IsMainThread()) return {};
    // libdw is loaded by the first line that needs it; without it there are no names to show.
    std::string unavailable;
    if (!LibDw::Load(&unavailable)) return "  (native stack not symbolised: " + unavailable + ")\n";
    backward::StackTrace trace;
    trace.load_here(64);
    // This function's frame is the first; `skip` counts it.
    trace.skip_n_firsts(static_cast<std::size_t>(skip));
    // The resolver keeps the debug information it has read; one at a time may use it. A frame's line is
    // kept once made: resolving is slow (milliseconds a line), and error lines repeat their callers.
    struct Frame {
        std::string line;
        bool isMain = false;
    };
    // Never destroyed: a line logged by another static's destructor at exit still finds them.
    static std::mutex& resolverMutex = *new std::mutex;
    static backward::TraceResolver& resolver = *new backward::TraceResolver;
    static std::unordered_map<void*, Frame>& frames = *new std::unordered_map<void*, Frame>;
    std::lock_guard lock(resolverMutex);
    bool loaded = false;
    std::string out;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        auto it = frames.find(trace[i].addr);
        if (it == frames.end()) {
            if (!loaded) {
                resolver.load_stacktrace(trace);
                loaded = true;
            }
            const backward::ResolvedTrace frame = resolver.resolve(trace[i]);
            // The symbol's full name where there is one; the debug information's short name otherwise.
            std::string function =
                !frame.object_function.empty() ? frame.object_function : frame.source.function;
            if (function.empty()) function = "??";
            std::string line = "  at " + function;
            if (!frame.source.filename.empty()) {
                line += fmt::format(" ({}:{})", SourceName(frame.source.filename), frame.source.line);
            } else if (!frame.object_filename.empty()) {
                line += " (" + std::filesystem::path(frame.object_filename).filename().string() + ")";
            }
            line += '\n';
            if (frames.size() > 4096) frames.clear();  // a bound, in case code is loaded and unloaded
            // The log's own functions (an inline Log::Error kept out of line) are not the caller's place.
            if (function.starts_with("Engine::Log::")) line.clear();
            it = frames.emplace(trace[i].addr, Frame{std::move(line), function == "main"}).first;
        }
        out += it->second.line;
        // What lies below main is the C library's start-up.
        if (it->second.isMain) break;
    }
    return out;
}

}  // namespace Engine
