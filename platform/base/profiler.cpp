#include "base/profiler.hpp"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace Engine {

std::atomic<bool> Profiler::enabled_{false};

namespace {

// The time-stamp counter serves as the clock only where the kernel trusts it for its own.
bool KernelClockIsTimeStampCounter() {
#if defined(__x86_64__)
    std::ifstream in("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string source;
    return in >> source && source == "tsc";
#else
    return false;
#endif
}

}  // namespace

const bool Profiler::timeStampCounter_ = KernelClockIsTimeStampCounter();
const char* const ProfileEvent::kCounter = "(counter)";

double ProfileEvent::CounterValue() const noexcept {
    return std::bit_cast<double>(end);
}

namespace {

// Marks the event that starts a thread's use of a ring or renames it: `begin` holds the thread id,
// the detail its name.
const char* const kThreadMarker = "(thread)";

// One thread's events. A ring outlives its thread and is taken over by a later thread once the
// consumer has seen the markers, so memory stays bounded by the most threads alive at once.
struct Ring {
    std::unique_ptr<ProfileEvent[]> slots{new ProfileEvent[Profiler::kRingCapacity]};
    std::atomic<std::uint64_t> head{0};  // written by the producer
    std::atomic<std::uint64_t> tail{0};  // written by the consumer
    std::uint64_t tailSeen = 0;          // the producer's last read of tail: read again only when full
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<bool> owned{true};
    Ring* next = nullptr;  // set before the ring is published, never changed
    // The consumer's view of the thread, from the markers it has drained.
    ProfileThread thread;
};

std::atomic<Ring*> rings{nullptr};
std::atomic<std::size_t> ringCount{0};

thread_local Ring* threadRing = nullptr;
// Set once the thread has given its ring back: events recorded by later thread-exit code are lost
// rather than written into a ring another thread may own by then.
thread_local bool threadRingGivenBack = false;

// Gives the ring back when its thread ends.
struct RingRelease {
    Ring* ring = nullptr;
    ~RingRelease() {
        if (!ring) return;
        threadRing = nullptr;
        threadRingGivenBack = true;
        ring->owned.store(false, std::memory_order_release);
    }
};

thread_local RingRelease threadRingRelease;

bool Push(Ring& ring, const char* name, std::int64_t begin, std::int64_t end,
          std::string_view detail) noexcept {
    const std::uint64_t head = ring.head.load(std::memory_order_relaxed);
    if (head - ring.tailSeen >= Profiler::kRingCapacity) {
        ring.tailSeen = ring.tail.load(std::memory_order_acquire);
        if (head - ring.tailSeen >= Profiler::kRingCapacity) {
            ring.dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    ProfileEvent& event = ring.slots[head & (Profiler::kRingCapacity - 1)];
    event.name = name;
    event.begin = begin;
    event.end = end;
    event.detailLength = static_cast<std::uint16_t>(std::min(detail.size(), ProfileEvent::kDetailSize));
    if (event.detailLength) std::memcpy(event.detail, detail.data(), event.detailLength);
    ring.head.store(head + 1, std::memory_order_release);
    return true;
}

std::string OwnThreadName() {
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || !name[0]) return "Thread";
    return name;
}

Ring* ThisThreadRing() noexcept {
    if (threadRing || threadRingGivenBack) return threadRing;
    Ring* ring = nullptr;
    try {
        // A ring whose thread has ended, else a new one.
        for (Ring* r = rings.load(std::memory_order_acquire); r && !ring; r = r->next) {
            bool expected = false;
            if (r->owned.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) ring = r;
        }
        if (!ring) {
            ring = new Ring();
            ring->next = rings.load(std::memory_order_relaxed);
            while (!rings.compare_exchange_weak(ring->next, ring, std::memory_order_release,
                                                std::memory_order_relaxed)) {
            }
            ringCount.fetch_add(1, std::memory_order_relaxed);
        }
        threadRing = ring;
        threadRingRelease.ring = ring;
        const std::string name = OwnThreadName();
        Push(*ring, kThreadMarker, static_cast<std::int64_t>(::syscall(SYS_gettid)), 0, name);
    } catch (...) {
        return nullptr;  // no memory for a ring: this thread's events are lost
    }
    return ring;
}

}  // namespace

std::int64_t Profiler::SteadyNanoseconds() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Profiler::Record(const char* name, std::int64_t begin, std::int64_t end,
                      std::string_view detail) noexcept {
    if (Ring* ring = ThisThreadRing()) Push(*ring, name, begin, end, detail);
}

void Profiler::RecordCounter(std::string_view name, double value, std::int64_t at) noexcept {
    if (Ring* ring = ThisThreadRing())
        Push(*ring, ProfileEvent::kCounter, at, std::bit_cast<std::int64_t>(value), name);
}

void Profiler::NameThread(std::string_view name) noexcept {
    if (Ring* ring = ThisThreadRing())
        Push(*ring, kThreadMarker, static_cast<std::int64_t>(::syscall(SYS_gettid)), 0, name);
}

std::uint64_t Profiler::Drain(const Sink& sink) {
    std::uint64_t dropped = 0;
    for (Ring* ring = rings.load(std::memory_order_acquire); ring; ring = ring->next) {
        const std::uint64_t head = ring->head.load(std::memory_order_acquire);
        std::uint64_t tail = ring->tail.load(std::memory_order_relaxed);
        dropped += ring->dropped.exchange(0, std::memory_order_relaxed);
        for (; tail != head; ++tail) {
            const ProfileEvent& event = ring->slots[tail & (kRingCapacity - 1)];
            if (event.name == kThreadMarker) {
                ring->thread.tid = static_cast<int>(event.begin);
                ring->thread.name.assign(event.detail, event.detailLength);
                ++ring->thread.changes;
                continue;
            }
            sink(ring->thread, event);
        }
        ring->tail.store(head, std::memory_order_release);
    }
    return dropped;
}

std::size_t Profiler::Backlog() noexcept {
    if (!threadRing) return 0;
    return threadRing->head.load(std::memory_order_relaxed) -
           threadRing->tail.load(std::memory_order_acquire);
}

std::size_t Profiler::RingBytes() noexcept {
    return ringCount.load(std::memory_order_relaxed) * kRingCapacity * sizeof(ProfileEvent);
}

// ---- counters ----

namespace {

struct CounterSource {
    ProfileCounters::Id id;
    std::string name;
    ProfileCounters::Source read;
};

std::vector<CounterSource>& CounterSources() {
    static std::vector<CounterSource> sources;
    return sources;
}

ProfileCounters::Id nextCounterId = 1;

}  // namespace

ProfileCounters::Id ProfileCounters::Add(std::string name, Source source) {
    const Id id = nextCounterId++;
    CounterSources().push_back({id, std::move(name), std::move(source)});
    return id;
}

void ProfileCounters::Remove(Id id) {
    std::erase_if(CounterSources(), [id](const CounterSource& s) { return s.id == id; });
}

void ProfileCounters::ForEach(const std::function<void(const std::string&, double)>& visit) {
    for (const CounterSource& source : CounterSources())
        visit(source.name, source.read());
}

}  // namespace Engine
