#include "console/controller/log_queue.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Core::Log {

LogQueue::LogQueue(std::size_t capacity) {
    const std::size_t size = std::bit_ceil(capacity < 2 ? std::size_t{2} : capacity);
    // One slot more, so that the slots can start at a multiple of their alignment.
    memory_ = std::calloc(size + 1, sizeof(Slot));
    if (!memory_) throw std::bad_alloc();
    auto address = reinterpret_cast<std::uintptr_t>(memory_);
    slots_ = reinterpret_cast<Slot*>((address + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot));
    mask_ = size - 1;
}

LogQueue::~LogQueue() {
    // Slots are claimed in order, so the lines made are those of the first claims.
    const std::size_t made = std::min(enqueuePos_.load(std::memory_order_acquire), mask_ + 1);
    for (std::size_t k = 0; k < made; ++k)
        slots_[k].Log().~ThreadLog();
    std::free(memory_);
}

bool LogQueue::TryPush(std::string_view condition, std::string_view stackTrace, Engine::LogType type,
                       std::chrono::system_clock::time_point time) noexcept {
    std::size_t pos = enqueuePos_.load(std::memory_order_relaxed);
    Slot* slot;
    for (;;) {
        slot = &slots_[pos & mask_];
        std::size_t sequence = Sequence(*slot).load(std::memory_order_acquire) + (pos & mask_);
        auto diff = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(pos);
        if (diff == 0) {
            if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        } else if (diff < 0) {
            dropped_.fetch_add(1, std::memory_order_relaxed);  // full: the consumer is a lap behind
            return false;
        } else {
            pos = enqueuePos_.load(std::memory_order_relaxed);
        }
    }
    if (pos <= mask_) new (slot->line) ThreadLog();  // the slot's first lap
    ThreadLog& log = slot->Log();
    bool stored = true;
    try {
        log.condition.assign(condition);
        log.stackTrace.assign(stackTrace);
    } catch (const std::bad_alloc&) {
        // The slot is claimed and must be published; it goes out marked as lost.
        log.condition.clear();
        log.stackTrace.clear();
        stored = false;
    }
    log.type = type;
    log.time = time;
    log.lost = !stored;
    if (!stored) dropped_.fetch_add(1, std::memory_order_relaxed);
    Sequence(*slot).store(pos + 1 - (pos & mask_), std::memory_order_release);
    return stored;
}

void LogQueue::Recycle(ThreadLog& log) {
    // Clearing a string would keep its buffer; swapping with an empty temporary releases it.
    if (log.condition.capacity() > KEEP_CAPACITY) std::string().swap(log.condition);
    if (log.stackTrace.capacity() > KEEP_CAPACITY) std::string().swap(log.stackTrace);
}

}  // namespace Core::Log
