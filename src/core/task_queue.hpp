#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Core {

// Unbounded multi-producer, single-consumer queue of tasks (anything with Invoke()), first in first
// out across all producers.
//
// Tasks live in a chain of segments of one-cache-line slots. A producer claims the next slot of the
// newest segment with one fetch-and-add on that segment's counter, constructs its task in the slot and
// publishes it by storing the slot's runner. The consumer reads slots in index order, so it never
// chases a pointer per task: the addresses of the next tasks are known in advance and their lines load
// side by side. Tasks too large for a slot, or whose move may throw, are kept on the heap and the slot
// holds the pointer.
//
// Order: every slot of a segment precedes every slot of the segment linked after it, and within a
// segment the fetch-and-add hands out indexes in one total order. A push whose fetch-and-add lands
// past the end of its segment claims nothing and retries on the next segment. So if one push returns
// before another push starts (the two ordered by happens-before), the second reads the newest-segment
// pointer no older than the first did, and either claims a later index of the same segment or a slot
// of a later segment: the first runs first. Pushes from one thread are a special case of this.
//
// A claimed slot whose task is not stored yet is reported as not there yet; the consumer stops there
// and finds it, and everything after it, on a later call.
//
// Segments the consumer has finished are reused; a producer that read the newest-segment pointer
// announces the segment in a hazard slot of its own first, and the consumer reuses a segment only once
// no hazard slot names it.
class TaskQueue {
  public:
    static constexpr std::size_t kSlotSize = 64;
    static constexpr std::size_t kInlineSize = kSlotSize - sizeof(void*);
    static constexpr std::size_t kSlotsPerSegment = 256;

    TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;
    // Destroys the tasks still queued, without running them. No producer may be pushing.
    ~TaskQueue();

    // Any thread. Throws only when memory runs out (or the task's own copy into heap storage
    // throws); the task is then not queued.
    template <typename Task>
    void Push(Task task) {
        using T = std::decay_t<Task>;
        if constexpr (kFitsInline<T>) {
            Claim claim(*this);
            ::new (static_cast<void*>(claim.slot->storage)) T(std::move(task));
            claim.slot->runner.store(&RunInline<T>, std::memory_order_release);
        } else {
            auto boxed = std::make_unique<T>(std::move(task));
            Claim claim(*this);
            ::new (static_cast<void*>(claim.slot->storage)) T*(boxed.release());
            claim.slot->runner.store(&RunBoxed<T>, std::memory_order_release);
        }
    }

    // Consumer thread: takes the oldest task out of the queue and runs it; false when there is none
    // (for now). The slot is free before the task runs, so a task may push, or run the queue itself.
    // What the task throws comes out of here, with the task already taken out.
    bool RunNext() {
        if (headIndex_ == kSlotsPerSegment && !NextSegment()) return false;
        Slot& slot = head_->slots[headIndex_];
        Runner runner = slot.runner.load(std::memory_order_acquire);
        if (!runner) return false;
        ++headIndex_;
        runner(slot, true);
        return true;
    }

    // Consumer thread: true when nothing waits to run.
    bool Empty() const noexcept {
        if (headIndex_ < kSlotsPerSegment)
            return head_->slots[headIndex_].runner.load(std::memory_order_acquire) == nullptr;
        Segment* next = head_->next.load(std::memory_order_acquire);
        return !next || next->slots[0].runner.load(std::memory_order_acquire) == nullptr;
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

    struct alignas(kSlotSize) Segment {
        std::atomic<std::size_t> claimed{0};  // fought over by producers: a line of its own
        alignas(kSlotSize) std::atomic<Segment*> next{nullptr};
        Segment* retiredNext = nullptr;  // consumer only: waiting for producers to let go
        Slot slots[kSlotsPerSegment];
    };

    // One per producer thread, shared by every queue: the segment that thread is pushing into.
    struct alignas(kSlotSize) Hazard {
        std::atomic<Segment*> segment{nullptr};
        std::atomic<bool> taken{false};
        Hazard* nextHazard = nullptr;
    };

    // A claimed slot, with the calling thread's hazard naming its segment until the task is stored.
    class Claim {
      public:
        explicit Claim(TaskQueue& queue) : hazard_(ThreadHazard()) {
            try {
                slot = queue.ClaimSlot(*hazard_);
            } catch (...) {
                LetGo();
                throw;
            }
        }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim() { LetGo(); }
        Slot* slot = nullptr;

      private:
        void LetGo() noexcept {
            hazard_->segment.store(nullptr, std::memory_order_release);
            if (hazard_ != threadHazard) ReleaseHazard(hazard_);
        }
        Hazard* hazard_;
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

    Slot* ClaimSlot(Hazard& hazard) {
        Segment* segment = tail_.load(std::memory_order_acquire);
        for (;;) {
            // The announcement and the re-read pair with the consumer's move of tail_ and its scan of
            // the hazards (both sequentially consistent): either it sees this segment named, or this
            // thread sees tail_ moved on.
            hazard.segment.store(segment, std::memory_order_seq_cst);
            Segment* now = tail_.load(std::memory_order_seq_cst);
            if (now != segment) {
                segment = now;
                continue;
            }
            std::size_t index = segment->claimed.fetch_add(1, std::memory_order_relaxed);
            if (index < kSlotsPerSegment) return &segment->slots[index];
            segment = Advance(segment);
        }
    }

    // Producer: the segment after a full one, linked first if need be; moves tail_ on.
    Segment* Advance(Segment* full);
    // Consumer: moves to the next segment once the current one is used up; false when there is none.
    bool NextSegment();
    void Retire(Segment* segment);
    void Reuse(Segment* segment);
    static bool Named(const Segment* segment);
    Segment* TakeSpare();
    void KeepSpare(Segment* segment);

    static Hazard* ThreadHazard() {
        if (Hazard* hazard = threadHazard) return hazard;
        return AttachHazard();
    }
    static Hazard* AttachHazard();
    static void ReleaseHazard(Hazard* hazard) noexcept;
    struct HazardOwner;

    static inline std::atomic<Hazard*> hazards{nullptr};
    static inline thread_local Hazard* threadHazard = nullptr;

    alignas(kSlotSize) std::atomic<Segment*> tail_;  // the newest segment, read by every push
    alignas(kSlotSize) Segment* head_;               // consumer only
    std::size_t headIndex_ = 0;
    Segment* retired_ = nullptr;  // consumer only: used-up segments a producer may still name
    alignas(kSlotSize) std::atomic<Segment*> spare_{nullptr};
};

}  // namespace Core
