#pragma once

#include <atomic>
#include <cstddef>

namespace Core {

// Intrusive multi-producer, single-consumer FIFO queue (Vyukov's design). Push is wait-free: one
// atomic exchange orders every producer on one line, so items come out in the order their pushes
// took effect, across all threads. Pop runs on the consumer thread only; an item whose producer has not
// finished linking it yet is reported as not there yet, and is found by a later pop.
class MpscQueue {
public:
    struct Link {
        std::atomic<Link*> next{nullptr};
    };

    MpscQueue() : head_(&stub_), tail_(&stub_) {}
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;

    void Push(Link* item) noexcept {
        item->next.store(nullptr, std::memory_order_relaxed);
        count_.fetch_add(1, std::memory_order_relaxed);
        Link* previous = head_.exchange(item, std::memory_order_acq_rel);
        previous->next.store(item, std::memory_order_release);
    }

    // The oldest item, or nullptr when the queue is (for now) empty.
    Link* Pop() noexcept {
        Link* tail = tail_;
        Link* next = tail->next.load(std::memory_order_acquire);
        if (tail == &stub_) {
            if (!next) return nullptr;
            tail_ = next;
            tail = next;
            next = next->next.load(std::memory_order_acquire);
        }
        if (next) {
            tail_ = next;
            return Taken(tail);
        }
        if (tail != head_.load(std::memory_order_acquire)) return nullptr;  // a push is half done
        Push(&stub_);
        count_.fetch_sub(1, std::memory_order_relaxed);  // the stub is not an item
        next = tail->next.load(std::memory_order_acquire);
        if (next) {
            tail_ = next;
            return Taken(tail);
        }
        return nullptr;
    }

    // Items pushed and not yet popped; may run ahead of what Pop can see.
    std::ptrdiff_t Count() const noexcept { return count_.load(std::memory_order_relaxed); }

private:
    Link* Taken(Link* item) noexcept {
        count_.fetch_sub(1, std::memory_order_relaxed);
        return item;
    }

    alignas(64) std::atomic<Link*> head_;
    alignas(64) Link* tail_;
    Link stub_;
    alignas(64) std::atomic<std::ptrdiff_t> count_{0};
};

}  // namespace Core
