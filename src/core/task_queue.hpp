#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace Core {

// Multi-producer, single-consumer queue of tasks (anything with Invoke()), first in first out across
// all producers.
//
// Every push takes the next position from one shared counter with a single fetch-and-add, constructs
// its task in the one-cache-line slot at that position and publishes it by storing the slot's runner.
// The consumer runs positions in counting order and never skips one, so the queue's order is the
// counter's order: if one push returns before another starts (the two ordered by happens-before, as
// pushes from one thread always are), the second takes a larger position and runs later. The consumer
// never chases a pointer per task: the next slots' addresses are known in advance and their lines load
// side by side.
//
// A position whose task is not stored yet is reported as not there yet; the consumer stops there and
// finds it, and everything after it, on a later call.
//
// Slots come in segments of kSlotsPerSegment, found through a ring of kRingSize segment pointers; the
// producer that first needs a segment installs it, and the consumer takes it out of the ring and keeps
// it for reuse once it has taken all its slots. A producer reads a ring entry only after the segment
// that used the entry before has been retired, and then touches only the segment of its own position,
// which the consumer cannot be done with yet, so no reclamation scheme is needed. Tasks too large for a
// slot, or whose move may throw, are kept on the heap and the slot holds the pointer.
//
// Capacity: RingSize * SlotsPerSegment tasks may wait at once (over four million for TaskQueue). A
// push beyond that, or one that finds no memory for a new segment, waits until the consumer has used a
// segment up.
template <std::size_t SlotsPerSegment, std::size_t RingSize>
class BasicTaskQueue {
  public:
    static constexpr std::size_t kSlotSize = 64;
    static constexpr std::size_t kInlineSize = kSlotSize - sizeof(void*);
    static constexpr std::size_t kSlotsPerSegment = SlotsPerSegment;
    static constexpr std::size_t kRingSize = RingSize;

    constexpr BasicTaskQueue() noexcept = default;
    BasicTaskQueue(const BasicTaskQueue&) = delete;
    BasicTaskQueue& operator=(const BasicTaskQueue&) = delete;
    // Destroys the tasks still queued, without running them. No producer may be pushing.
    ~BasicTaskQueue() {
        for (auto& entry : ring_) {
            Segment* segment = entry.load(std::memory_order_acquire);
            if (!segment) continue;
            for (Slot& slot : segment->slots) {
                if (Runner runner = slot.runner.load(std::memory_order_acquire)) runner(slot, false);
            }
            delete segment;
        }
        delete spare_.load(std::memory_order_acquire);
    }

    // Any thread. Throws only if a task too large for a slot cannot be copied to the heap; the task is
    // then not queued.
    template <typename Task>
    void Push(Task task) {
        using T = std::decay_t<Task>;
        if constexpr (kFitsInline<T>) {
            Slot& slot = ClaimSlot();
            ::new (static_cast<void*>(slot.storage)) T(std::move(task));
            slot.runner.store(&RunInline<T>, std::memory_order_release);
        } else {
            auto boxed = std::make_unique<T>(std::move(task));
            Slot& slot = ClaimSlot();
            ::new (static_cast<void*>(slot.storage)) T*(boxed.release());
            slot.runner.store(&RunBoxed<T>, std::memory_order_release);
        }
    }

    // Consumer thread: takes the oldest task out of the queue and runs it; false when there is none
    // (for now). The slot is free before the task runs, so a task may push, or run the queue itself.
    // What the task throws comes out of here, with the task already taken out.
    // With `run` false the task is destroyed without running (work dropped with what it was for).
    bool RunNext(bool run = true) {
        Slot* slot = headSlot_;
        if (!slot) {
            Segment* segment = FindHead();
            if (!segment) return false;
            headSegment_ = segment;
            slot = headSlot_ = segment->slots;
        }
        Runner runner = slot->runner.load(std::memory_order_acquire);
        if (!runner) return false;
        if (++headOffset_ < kSlotsPerSegment) {
            headSlot_ = slot + 1;
            runner(*slot, run);
            return true;
        }
        // Gives the segment back however the task ends.
        UsedUp usedUp(*this, headSegment_);
        runner(*slot, run);
        return true;
    }

    // Consumer thread: true when nothing waits to run.
    bool Empty() const noexcept {
        const Slot* slot = headSlot_;
        if (!slot) {
            const Segment* segment = FindHead();
            if (!segment) return true;
            slot = segment->slots;
        }
        return slot->runner.load(std::memory_order_acquire) == nullptr;
    }

  private:
    struct Slot;
    // Takes the task out of the slot and clears it; runs the task when asked to.
    using Runner = void (*)(Slot&, bool run);

    struct alignas(kSlotSize) Slot {
        std::atomic<Runner> runner{nullptr};
        alignas(sizeof(void*)) unsigned char storage[kInlineSize];
    };
    static_assert(sizeof(Slot) == kSlotSize);

    struct Segment {
        Slot slots[kSlotsPerSegment];
    };

    template <typename T>
    static constexpr bool kFitsInline =
        sizeof(T) <= kInlineSize && alignof(T) <= alignof(void*) && std::is_nothrow_move_constructible_v<T>;

    template <typename T>
    static void RunInline(Slot& slot, bool run) {
        T* stored = std::launder(reinterpret_cast<T*>(slot.storage));
        T task(std::move(*stored));
        stored->~T();
        slot.runner.store(nullptr, std::memory_order_relaxed);
        if (run) task.Invoke();
    }
    template <typename T>
    static void RunBoxed(Slot& slot, bool run) {
        std::unique_ptr<T> task(*std::launder(reinterpret_cast<T**>(slot.storage)));
        slot.runner.store(nullptr, std::memory_order_relaxed);
        if (run) task->Invoke();
    }

    // Cannot fail: once a position is taken it must be filled, or the consumer would wait for it
    // forever.
    Slot& ClaimSlot() noexcept {
        std::uint64_t position = claimed_.fetch_add(1, std::memory_order_relaxed);
        std::uint64_t number = position / kSlotsPerSegment;
        Segment* segment = nullptr;
        // Once the segment that used this entry before is retired, the entry is empty or holds this
        // position's segment, which stays there until this position has run.
        if (number < retired_.load(std::memory_order_acquire) + kRingSize)
            segment = ring_[number % kRingSize].load(std::memory_order_acquire);
        if (!segment) segment = InstalledSegment(number);
        return segment->slots[position % kSlotsPerSegment];
    }

    // Producer: segment `number`, installed first if need be.
    Segment* InstalledSegment(std::uint64_t number) noexcept {
        std::atomic<Segment*>& entry = ring_[number % kRingSize];
        for (;;) {
            if (number < retired_.load(std::memory_order_acquire) + kRingSize) {
                Segment* segment = entry.load(std::memory_order_acquire);
                if (segment) return segment;
                Segment* fresh = TakeSpare();
                if (!fresh) fresh = new (std::nothrow) Segment;
                if (fresh) {
                    if (entry.compare_exchange_strong(segment, fresh, std::memory_order_acq_rel,
                                                      std::memory_order_acquire)) {
                        return fresh;
                    }
                    KeepSpare(fresh);  // another producer of this segment installed it first
                    return segment;
                }
            }
            // The ring is full, or memory is: the consumer frees a segment as it goes.
            std::this_thread::yield();
        }
    }

    // Consumer: the segment holding the next position, or nullptr while it is not installed.
    Segment* FindHead() const noexcept {
        return ring_[headNumber_ % kRingSize].load(std::memory_order_acquire);
    }

    // Consumer: every slot of the head segment has been taken. Retires it from the ring at once (in
    // order, even when a task runs the queue itself) and keeps it for reuse when its last task is done,
    // or has thrown.
    class UsedUp {
      public:
        UsedUp(BasicTaskQueue& queue, Segment* segment) noexcept : queue_(queue), segment_(segment) {
            queue.ring_[queue.headNumber_ % kRingSize].store(nullptr, std::memory_order_relaxed);
            queue.headOffset_ = 0;
            queue.headSlot_ = nullptr;
            queue.retired_.store(++queue.headNumber_, std::memory_order_release);
        }
        UsedUp(const UsedUp&) = delete;
        UsedUp& operator=(const UsedUp&) = delete;
        ~UsedUp() { queue_.KeepSpare(segment_); }

      private:
        BasicTaskQueue& queue_;
        Segment* segment_;
    };

    Segment* TakeSpare() noexcept {
        if (!spare_.load(std::memory_order_relaxed)) return nullptr;
        return spare_.exchange(nullptr, std::memory_order_acquire);
    }
    void KeepSpare(Segment* segment) noexcept {
        // One spare covers the steady state (a segment used up for each one begun); more are freed.
        delete spare_.exchange(segment, std::memory_order_acq_rel);
    }

    alignas(kSlotSize) std::atomic<std::uint64_t> claimed_{0};  // every push: a line of its own
    // Segments before this one are out of the ring (read by every push, written once a segment).
    alignas(kSlotSize) std::atomic<std::uint64_t> retired_{0};
    alignas(kSlotSize) std::atomic<Segment*> spare_{nullptr};
    // Consumer only: the next slot to run (null until its segment is found), its segment and place.
    alignas(kSlotSize) Slot* headSlot_ = nullptr;
    Segment* headSegment_ = nullptr;
    std::uint64_t headNumber_ = 0;
    std::size_t headOffset_ = 0;
    alignas(kSlotSize) std::atomic<Segment*> ring_[kRingSize]{};
};

// The queue MainThreadCaller uses: 256 slots (16 KiB) a segment, up to 16384 segments waiting.
using TaskQueue = BasicTaskQueue<256, std::size_t{1} << 14>;

}  // namespace Core
