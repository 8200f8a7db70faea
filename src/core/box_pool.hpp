#pragma once

#include <atomic>
#include <cstddef>
#include <new>

namespace Core {

// Fixed-size memory blocks handed from producer threads to the consumer and back, without locks.
// Producers allocate from a cache of their own, refilled by taking every block the consumer has given
// back in one exchange; the consumer returns blocks in batches, one push per batch. Only the consumer
// pushes and
// producers only ever take the whole list, so the list cannot suffer the ABA problem. This keeps the
// allocator's cross-thread free path (the dominant cost of a hand-off) off the queue.
class BoxPool {
    struct Block {
        Block* next;
    };

  public:
    // Two cache lines, aligned to a line: a producer filling its block never shares a line with a
    // block the consumer is reading.
    static constexpr std::size_t kBlockSize = 128;
    static constexpr std::align_val_t kBlockAlignment{64};

    // Any thread.
    static void* Allocate() {
        LocalCache& cache = Cache();
        if (!cache.head) cache.head = recycled.exchange(nullptr, std::memory_order_acquire);
        if (Block* block = cache.head) {
            cache.head = block->next;
            return block;
        }
        return ::operator new(kBlockSize, kBlockAlignment);
    }

    // The consumer thread only: collects blocks and gives them back in one push when the batch is
    // given up (or full), so the shared list sees one atomic operation per batch, not per block.
    class ReleaseBatch {
      public:
        ReleaseBatch() = default;
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;
        ~ReleaseBatch() { Flush(); }

        void Add(void* memory) noexcept {
            auto* block = static_cast<Block*>(memory);
            block->next = first_;
            first_ = block;
            if (!last_) last_ = block;
            if (++count_ == kMaxBatch) Flush();
        }
        void Flush() noexcept {
            if (!first_) return;
            Block* head = recycled.load(std::memory_order_relaxed);
            do {
                last_->next = head;
            } while (!recycled.compare_exchange_weak(head, first_, std::memory_order_release,
                                                     std::memory_order_relaxed));
            first_ = last_ = nullptr;
            count_ = 0;
        }

      private:
        static constexpr int kMaxBatch = 256;
        Block* first_ = nullptr;
        Block* last_ = nullptr;
        int count_ = 0;
    };

    // One block at once: the consumer, or a producer whose task failed to construct (a push, which
    // is safe beside the consumer's, since producers only ever take the whole list).
    static void Release(void* memory) noexcept {
        ReleaseBatch batch;
        batch.Add(memory);
    }

  private:
    struct LocalCache {
        Block* head = nullptr;
        ~LocalCache() {
            while (head) {
                Block* next = head->next;
                ::operator delete(head, kBlockAlignment);
                head = next;
            }
        }
    };
    static LocalCache& Cache() {
        thread_local LocalCache cache;
        return cache;
    }
    static inline std::atomic<Block*> recycled{nullptr};
};

}  // namespace Core
