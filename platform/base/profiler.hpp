#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// One finished scope: its name (static text), what it was for (a URL, a button's path; may be
// empty) and its begin and end on the profiler's clock (Profiler::Now).
struct ProfileEvent {
    static constexpr std::size_t kDetailSize = 102;
    // The `end` of an event that marks a point in time (a Lua sample) rather than a span.
    static constexpr std::int64_t kInstant = -1;
    // The `name` of a counter's value (Profiler::RecordCounter): the detail is the counter's name and
    // CounterValue its value.
    static const char* const kCounter;

    double CounterValue() const noexcept;
    const char* name;
    std::int64_t begin;
    std::int64_t end;
    std::uint16_t detailLength;
    char detail[kDetailSize];

    std::string_view Detail() const noexcept { return {detail, detailLength}; }
};
static_assert(sizeof(ProfileEvent) == 128);

// A thread whose events Drain hands over.
struct ProfileThread {
    int tid = 0;                // the operating system's thread id
    std::string name;           // as NameThread set it, else the thread's own name
    std::uint64_t changes = 0;  // counts the changes of tid and name
};

// The engine's profiler: scopes record finished events into a ring of their own thread while it is
// enabled; one consumer (the trace recorder, on the main thread) drains every thread's ring. While it
// is disabled a scope costs one relaxed load. No lock: each ring has one producer and one consumer.
class Profiler {
  public:
    // Each thread's ring holds this many events between two drains; more are counted as dropped.
    static constexpr std::size_t kRingCapacity = std::size_t{1} << 15;

    static bool Enabled() noexcept { return enabled_.load(std::memory_order_relaxed); }
    static void Enable(bool on) noexcept { enabled_.store(on, std::memory_order_relaxed); }

    // The profiler's clock, the time base of every event: the processor's time-stamp counter where
    // the kernel keeps time with it (steady and the same on every core, and a few times cheaper to
    // read), else the steady clock's nanoseconds. TicksAreNanoseconds tells which.
    static std::int64_t Now() noexcept {
#if defined(__x86_64__)
        if (timeStampCounter_) return static_cast<std::int64_t>(__builtin_ia32_rdtsc());
#endif
        return SteadyNanoseconds();
    }
    static bool TicksAreNanoseconds() noexcept {
        return !timeStampCounter_;
    }
    static std::int64_t SteadyNanoseconds() noexcept;

    // Records a finished event on this thread's ring (made at the first event of a thread).
    static void Record(const char* name, std::int64_t begin, std::int64_t end,
                       std::string_view detail = {}) noexcept;
    // Records the value of the counter `name` at `at`, as an event of this thread.
    static void RecordCounter(std::string_view name, double value, std::int64_t at) noexcept;
    // The name this thread shows in traces ("Main thread", "Socket completion 1").
    static void NameThread(std::string_view name) noexcept;

    // Hands every event recorded since the last drain to `sink`, thread by thread, oldest first, and
    // returns how many were lost to full rings meanwhile. One caller at a time.
    using Sink = std::function<void(const ProfileThread&, const ProfileEvent&)>;
    static std::uint64_t Drain(const Sink& sink);

    // Events of this thread's ring not drained yet.
    static std::size_t Backlog() noexcept;

    // Memory the rings hold now, in bytes.
    static std::size_t RingBytes() noexcept;

  private:
    static std::atomic<bool> enabled_;
    static const bool timeStampCounter_;
};

// Times the enclosing block while the profiler is enabled. The detail, when given, is worked out only
// then (a callable returning text) and cut to ProfileEvent::kDetailSize bytes.
class ProfileScope {
  public:
    explicit ProfileScope(const char* name) noexcept {
        if (Profiler::Enabled()) Open(name);
    }
    template <typename DetailFn>
    ProfileScope(const char* name, DetailFn&& detail) noexcept {
        if (!Profiler::Enabled()) return;
        try {
            SetDetail(detail());
        } catch (...) {
            detailLength_ = 0;
        }
        Open(name);
    }
    ~ProfileScope() {
        if (name_) Profiler::Record(name_, begin_, Profiler::Now(), {detail_, detailLength_});
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

  private:
    void Open(const char* name) noexcept {
        name_ = name;
        begin_ = Profiler::Now();
    }
    void SetDetail(std::string_view text) noexcept {
        detailLength_ = static_cast<std::uint16_t>(std::min(text.size(), ProfileEvent::kDetailSize));
        if (detailLength_) std::memcpy(detail_, text.data(), detailLength_);
    }

    const char* name_ = nullptr;
    std::int64_t begin_ = 0;
    std::uint16_t detailLength_ = 0;
    char detail_[ProfileEvent::kDetailSize];
};

// Numbers sampled once per profiled frame (Lua memory, draw calls): each source has a name and is read
// on the main thread. Sources come and go with what they measure (a Lua state).
class ProfileCounters {
  public:
    using Source = std::function<double()>;
    using Id = std::uint64_t;

    static Id Add(std::string name, Source source);
    static void Remove(Id id);
    // Every source's current value, in the order added.
    static void ForEach(const std::function<void(const std::string& name, double value)>& visit);

    // Draw calls issued in the current frame; the renderer resets it as a frame begins.
    static void CountDrawCall() noexcept { ++drawCalls_; }
    static void ResetDrawCalls() noexcept { drawCalls_ = 0; }
    static std::uint64_t DrawCalls() noexcept { return drawCalls_; }

  private:
    static inline std::uint64_t drawCalls_ = 0;
};

}  // namespace Engine

#define KESTRUNE_PROFILE_JOIN2(a, b) a##b
#define KESTRUNE_PROFILE_JOIN(a, b) KESTRUNE_PROFILE_JOIN2(a, b)
#if !defined(KESTRUNE_PROFILER_SCOPES) || KESTRUNE_PROFILER_SCOPES
// Times the rest of the block as `name` (static text).
#define KESTRUNE_PROFILE_SCOPE(name) \
    ::Engine::ProfileScope KESTRUNE_PROFILE_JOIN(kestruneProfileScope, __LINE__)(name)
// The same with a detail: the expression is evaluated only while profiling.
#define KESTRUNE_PROFILE_SCOPE_FOR(name, ...)                                     \
    ::Engine::ProfileScope KESTRUNE_PROFILE_JOIN(kestruneProfileScope, __LINE__)( \
        name, [&] { return __VA_ARGS__; })
#else
#define KESTRUNE_PROFILE_SCOPE(name) \
    do {                             \
    } while (false)
#define KESTRUNE_PROFILE_SCOPE_FOR(name, ...) \
    do {                                      \
    } while (false)
#endif
