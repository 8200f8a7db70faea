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
            return tail;
        }
        if (tail != head_.load(std::memory_order_acquire)) return nullptr;  // a push is half done
        Push(&stub_);
        next = tail->next.load(std::memory_order_acquire);
        if (next) {
            tail_ = next;
            return tail;
        }
        return nullptr;
    }

    // Consumer thread: true when nothing waits. There is no shared counter for producers and the
    // consumer to fight over; an item whose push is half done counts as not there yet.
    bool Empty() const noexcept {
        return tail_ == &stub_ && stub_.next.load(std::memory_order_acquire) == nullptr;
    }

  private:
    alignas(64) std::atomic<Link*> head_;
    alignas(64) Link* tail_;
    Link stub_;
};

}  // namespace Core
