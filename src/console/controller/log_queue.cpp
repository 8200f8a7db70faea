/*
 * Implements the producer side of the queue around one sequence number per slot, which says whose
 * turn it is. A slot is free for position p when its number is p, and filled when it is p + 1;
 * Drain then sets it to p plus the capacity for the next lap. With four slots, slot 1 goes 1, 2,
 * 5.
 */
#include "console/controller/log_queue.hpp"

#include <bit>

namespace Core::Log {

LogQueue::LogQueue(std::size_t capacity) {
    // A capacity of 1000 becomes 1024, so the mask can replace a modulo. With a single slot,
    // "filled" and "free for the next position" would be the same number.
    std::size_t size = std::bit_ceil(capacity < 2 ? std::size_t{2} : capacity);
    slots_ = std::make_unique<Slot[]>(size);
    mask_ = size - 1;
    for (std::size_t k = 0; k < size; ++k)
        slots_[k].sequence.store(k, std::memory_order_relaxed);
}

bool LogQueue::TryPush(std::string_view condition, std::string_view stackTrace, Engine::LogType type,
                       std::chrono::system_clock::time_point time) noexcept {
    std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
    Slot* slot;
    for (;;) {
        slot = &slots_[pos & mask_];
        std::size_t sequence = slot->sequence.load(std::memory_order_acquire);
        auto diff = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(pos);
        if (diff == 0) {
            if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        } else if (diff < 0) {
            dropped_.fetch_add(1, std::memory_order_relaxed);  // full: the consumer is a lap behind
            return false;
        } else {
            // Another producer has already claimed this position, so start again from the current
            // one.
            pos = enqueuePos_.load(std::memory_order_relaxed);
        }
    }
    bool stored = true;
    try {
        slot->log.condition.assign(condition);
        slot->log.stackTrace.assign(stackTrace);
    } catch (const std::bad_alloc&) {
        // The slot is claimed and must be published; it goes out marked as lost.
        slot->log.condition.clear();
        slot->log.stackTrace.clear();
        stored = false;
    }
    slot->log.type = type;
    slot->log.time = time;
    slot->log.lost = !stored;
    if (!stored) dropped_.fetch_add(1, std::memory_order_relaxed);
    slot->sequence.store(pos + 1, std::memory_order_release);
    return stored;
}

void LogQueue::Recycle(ThreadLog& log) {
    // Clearing a string would keep its buffer; swapping with an empty temporary releases it.
    if (log.condition.capacity() > KEEP_CAPACITY) std::string().swap(log.condition);
    if (log.stackTrace.capacity() > KEEP_CAPACITY) std::string().swap(log.stackTrace);
}

}  // namespace Core::Log
