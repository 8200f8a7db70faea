#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/log.hpp"

namespace Core::Log {

// A log line as it was handed over by the thread that logged it.
struct ThreadLog {
    std::string condition;
    std::string stackTrace;
    Engine::LogType type = Engine::LogType::Log;
    std::chrono::system_clock::time_point time;
    bool lost = false;  // the copy failed for want of memory; counted as dropped, never consumed
};

// Bounded lock-free queue of log lines: many producers (any thread that logs), one consumer (the
// main thread). A producer claims a slot with one compare-and-swap and never waits; when every slot
// is taken the line is dropped and counted instead, so a burst cannot grow memory without bound.
// Lines come out in the order their slots were claimed, so each thread's lines keep their order.
//
// Slots are reused in place: a producer copies into the slot's strings, which keep their buffers
// between uses, so a warm queue logs without allocating (a slot that once held a very long line
// gives its buffer back when the consumer has read it).
class LogQueue {
  public:
    // `capacity` is rounded up to a power of two (at least 2).
    explicit LogQueue(std::size_t capacity);
    ~LogQueue();
    LogQueue(const LogQueue&) = delete;
    LogQueue& operator=(const LogQueue&) = delete;

    std::size_t Capacity() const noexcept { return mask_ + 1; }

    // Any thread. False when the queue was full (or memory ran out) and the line was dropped.
    bool TryPush(std::string_view condition, std::string_view stackTrace, Engine::LogType type,
                 std::chrono::system_clock::time_point time = std::chrono::system_clock::now()) noexcept;

    // Consumer thread: calls `consume(ThreadLog&)` for each line in order until the queue is empty
    // or `limit` lines were taken; returns how many. A slot whose producer is still writing ends the
    // pass; the line comes out next time.
    template <typename F>
    std::size_t Drain(F&& consume, std::size_t limit = SIZE_MAX) {
        std::size_t taken = 0;
        while (taken < limit) {
            const std::size_t index = dequeuePos_ & mask_;
            Slot& slot = slots_[index];
            if (Sequence(slot).load(std::memory_order_acquire) + index != dequeuePos_ + 1) break;
            ThreadLog& log = slot.Log();
            if (!log.lost) consume(log);
            Recycle(log);
            Sequence(slot).store(dequeuePos_ + mask_ + 1 - index, std::memory_order_release);
            ++dequeuePos_;
            ++taken;
        }
        return taken;
    }

    // Consumer thread: the number of lines dropped since the last call, and resets it.
    std::uint64_t TakeDropped() noexcept { return dropped_.exchange(0, std::memory_order_relaxed); }
    // Lines dropped so far and not yet taken.
    std::uint64_t Dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

  private:
    // Strings above this capacity are freed after use rather than kept in the slot.
    static constexpr std::size_t KEEP_CAPACITY = 4096;

    // The slots start as zeroed memory that no one has touched (a large calloc maps zero pages), so
    // that a queue of many slots costs no page until lines reach them. A slot's sequence is kept
    // relative to its index (zero: free for the first lap) and used through std::atomic_ref; its line
    // is constructed by the producer that claims it first.
    struct alignas(64) Slot {
        std::size_t sequence;  // the slot's turn minus its index
        alignas(ThreadLog) unsigned char line[sizeof(ThreadLog)];
        ThreadLog& Log() noexcept { return *std::launder(reinterpret_cast<ThreadLog*>(line)); }
    };
    static std::atomic_ref<std::size_t> Sequence(Slot& slot) noexcept {
        return std::atomic_ref<std::size_t>(slot.sequence);
    }

    static void Recycle(ThreadLog& log);

    void* memory_ = nullptr;  // from calloc; the slots start at its first multiple of alignof(Slot)
    Slot* slots_ = nullptr;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> enqueuePos_{0};
    alignas(64) std::atomic<std::uint64_t> dropped_{0};
    alignas(64) std::size_t dequeuePos_ = 0;
};

}  // namespace Core::Log
