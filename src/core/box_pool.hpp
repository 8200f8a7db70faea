#pragma once

#include <atomic>
#include <cstddef>
#include <new>

namespace Core {

// Fixed-size memory blocks handed from producer threads to the consumer and back, without locks.
// Producers allocate from a cache of their own, refilled by taking every block the consumer has given
// back in one exchange; the consumer returns blocks with a push. Only the consumer pushes and
// producers only ever take the whole list, so the list cannot suffer the ABA problem. This keeps the
// allocator's cross-thread free path (the dominant cost of a hand-off) off the queue.
class BoxPool {
  public:
    static constexpr std::size_t kBlockSize = 96;

    // Any thread.
    static void* Allocate() {
        LocalCache& cache = Cache();
        if (!cache.head) cache.head = recycled.exchange(nullptr, std::memory_order_acquire);
        if (Block* block = cache.head) {
            cache.head = block->next;
            return block;
        }
        return ::operator new(kBlockSize);
    }

    // The consumer thread only.
    static void Release(void* memory) noexcept {
        auto* block = static_cast<Block*>(memory);
        Block* head = recycled.load(std::memory_order_relaxed);
        do {
            block->next = head;
        } while (!recycled.compare_exchange_weak(head, block, std::memory_order_release,
                                                 std::memory_order_relaxed));
    }

  private:
    struct Block {
        Block* next;
    };
    struct LocalCache {
        Block* head = nullptr;
        ~LocalCache() {
            while (head) {
                Block* next = head->next;
                ::operator delete(head);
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
