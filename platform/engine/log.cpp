/*
 * Sends a message to the spdlog sinks first and then to the registered callbacks, all on the
 * thread that wrote it. The logger and the two handler lists are held in atomic shared pointers,
 * so a writer keeps using the version it loaded while another thread swaps in a new one. Errors
 * that arrive without a stack get one captured on the way. Main-thread callbacks stay silent until
 * SetMainThread has recorded a thread, and then run only for messages written on it.
 */
#include "engine/log.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/type_name.hpp"

namespace Engine {

namespace {

using HandlerList = std::vector<LogCallback>;

// Copy-on-write lists: loggers on any thread read a snapshot, the main thread swaps in a new one.
struct Handlers {
    // Both slots start with an empty list, not null, because Notify and Change dereference the
    // loaded pointer unchecked.
    std::atomic<std::shared_ptr<const HandlerList>> threaded{std::make_shared<const HandlerList>()};
    std::atomic<std::shared_ptr<const HandlerList>> mainThread{std::make_shared<const HandlerList>()};
};

Handlers& GetHandlers() {
    static Handlers handlers;
    return handlers;
}

// With no stderr and an empty path the logger has no sinks: it accepts lines and drops them.
std::shared_ptr<spdlog::logger> MakeLogger(bool toStderr, const std::filesystem::path& file) {
    std::vector<spdlog::sink_ptr> sinks;
    if (toStderr) {
        auto sink = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>(spdlog::color_mode::automatic);
        sink->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        sinks.push_back(sink);
    }
    if (!file.empty()) {
        std::error_code ec;
        // A failure here is ignored because opening the file below then fails too and is reported
        // there.
        std::filesystem::create_directories(file.parent_path(), ec);
        try {
            // Rotates at 5 * 1024 * 1024 = 5,242,880 bytes and keeps up to 3 older files beside
            // the current one.
            auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), 5 * 1024 * 1024, 3);
            sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%t] %l %v");
            sinks.push_back(sink);
        } catch (const spdlog::spdlog_ex& e) {
            // Plain stderr is used because the logger is still being built; the other sink, if
            // there is one, keeps working.
            fprintf(stderr, "log file %s cannot be opened: %s\n", file.string().c_str(), e.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("kestrune", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::trace);
    // Warnings and errors are flushed at once, while info lines may sit in a buffer until a later
    // flush.
    logger->flush_on(spdlog::level::warn);
    return logger;
}

std::atomic<std::shared_ptr<spdlog::logger>>& Logger() {
    static std::atomic<std::shared_ptr<spdlog::logger>> logger{MakeLogger(true, {})};
    return logger;
}

// The default id equals no running thread, so IsMainThread is false everywhere until SetMainThread
// is called.
std::atomic<std::thread::id> mainThreadId{};
// Counted per thread, so nested logging on one thread does not mute handlers on another.
thread_local int notifyDepth = 0;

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

void Notify(const std::shared_ptr<const HandlerList>& list, const std::string& message, const std::string& stack,
            LogType type) {
    // The shared pointer keeps this snapshot alive, so a handler may add or remove handlers during
    // the loop; the change shows from the next load on.
    for (const LogCallback& handler : *list) {
        try {
            handler(message, stack, type);
        } catch (const std::exception& e) {
            // Logging from here would recurse into the failing handler.
            if (auto logger = Logger().load()) logger->error("log handler failed: {}", e.what());
        }
    }
}

// Copies the list, edits the copy and publishes it only if the slot still holds the list that was
// copied. If another thread got in first, the failed exchange reloads current and the edit is
// redone on the newer list, so neither change is lost.
void Change(std::atomic<std::shared_ptr<const HandlerList>>& slot, const LogCallback& handler, bool add) {
    auto current = slot.load();
    for (;;) {
        auto next = std::make_shared<HandlerList>(*current);
        if (add) {
            next->push_back(handler);
        } else {
            // Searches from the back to remove the latest equal registration: removing A from [A,
            // B, A] leaves [A, B]. An absent handler returns without a swap.
            auto it = std::find(next->rbegin(), next->rend(), handler);
            if (it == next->rend()) return;
            // A reverse iterator's base() points one element further on, so stepping once first
            // yields the element that was found.
            next->erase(std::next(it).base());
        }
        std::shared_ptr<const HandlerList> replacement = std::move(next);
        if (slot.compare_exchange_weak(current, replacement)) return;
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

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    std::string text(message);
    std::string stack(stackTrace);
    bool isError = type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
    // Skips two frames, CaptureStackTrace and this method, so that the trace starts at the caller.
    if (stack.empty() && isError) stack = CaptureStackTrace(2);

    if (auto logger = Logger().load()) {
        if (isError && !stack.empty()) {
            logger->log(LevelOf(type), "{}\n{}", text, stack);
        } else {
            logger->log(LevelOf(type), "{}", text);
        }
    }

    // A handler that logs may recurse; past a few levels only the sinks see the line.
    if (notifyDepth > 3) return;
    // Depths 0 to 3 notify, so a handler that logs on each call is entered four times and the
    // fifth nested Write stops after the sinks.
    ++notifyDepth;
    auto& handlers = GetHandlers();
    Notify(handlers.threaded.load(), text, stack, type);
    // Messages from other threads are not queued for these handlers; they never see them.
    if (IsMainThread()) Notify(handlers.mainThread.load(), text, stack, type);
    --notifyDepth;
}

void Log::UnhandledException(const std::exception& e, std::string_view where) {
    std::string stack = where.empty() ? std::string() : "  at " + std::string(where) + "\n";
    // Captured here so that the trace begins at this method's caller; Write keeps a stack that is
    // not empty.
    stack += CaptureStackTrace(2);
    Write(LogType::Exception, "Unhandled Exception: " + ExceptionTypeName(e) + ": " + e.what(), stack);
}

void Log::UnhandledUnknown(std::string_view where) {
    std::string stack = where.empty() ? std::string() : "  at " + std::string(where) + "\n";
    Write(LogType::Exception, "Unhandled Exception: unknown: a value that is not an exception was thrown",
          stack + CaptureStackTrace(2));
}

void Log::AddThreadedHandler(const LogCallback& handler) {
    // An empty callback is dropped here, since calling it in Notify would throw
    // std::bad_function_call on each message.
    if (handler) Change(GetHandlers().threaded, handler, true);
}
void Log::RemoveThreadedHandler(const LogCallback& handler) { Change(GetHandlers().threaded, handler, false); }
void Log::AddMainThreadHandler(const LogCallback& handler) {
    if (handler) Change(GetHandlers().mainThread, handler, true);
}
void Log::RemoveMainThreadHandler(const LogCallback& handler) { Change(GetHandlers().mainThread, handler, false); }

void Log::SetMainThread() { mainThreadId.store(std::this_thread::get_id()); }
bool Log::IsMainThread() { return mainThreadId.load() == std::this_thread::get_id(); }

void Log::ConfigureSinks(bool toStderr, const std::filesystem::path& file) {
    // A Write that already loaded the old logger can still finish on it, because its shared
    // pointer keeps that logger alive.
    auto old = Logger().exchange(MakeLogger(toStderr, file));
    if (old) old->flush();
}

std::string Log::CaptureStackTrace(int skip) {
    void* frames[48];
    int count = backtrace(frames, 48);
    // backtrace_symbols returns the array and its strings in one malloc block, so a single free
    // releases them all.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols) return {};
    std::string out;
    for (int i = skip; i < count; ++i) {
        std::string line = symbols.get()[i];
        // "binary(mangled+0x12) [0x...]": show the demangled function where there is one.
        auto open = line.find('('), plus = line.find('+', open == std::string::npos ? 0 : open);
        // For "app(_Z3foov+0x12)" open is 3 and plus is 11, so 7 characters are cut out and become
        // "foo()". With "app(+0x12)" nothing lies between the two, and the raw line is kept, as it
        // is when demangling fails.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                        std::free);
            if (status == 0 && name) line = name.get();
        }
        out += "  ";
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace Engine
