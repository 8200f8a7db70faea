#include "core/task_queue.hpp"

namespace Core {

namespace {
// Set once the thread's own hazard slot has been given back at thread exit; pushes made later (from
// other thread-local destructors) borrow a slot for the one push.
thread_local bool threadExiting = false;
}  // namespace

// Gives the thread's hazard slot back when the thread ends, for the next new thread to take.
struct TaskQueue::HazardOwner {
    Hazard* hazard = nullptr;
    ~HazardOwner() {
        if (!hazard) return;
        threadHazard = nullptr;
        threadExiting = true;
        ReleaseHazard(hazard);
    }
};

TaskQueue::TaskQueue() : tail_(new Segment), head_(tail_.load(std::memory_order_relaxed)) {}

TaskQueue::~TaskQueue() {
    for (Segment* segment = head_; segment;) {
        for (std::size_t i = headIndex_; i < kSlotsPerSegment; ++i) {
            Slot& slot = segment->slots[i];
            if (Runner runner = slot.runner.load(std::memory_order_acquire)) runner(slot, false);
        }
        headIndex_ = 0;
        Segment* next = segment->next.load(std::memory_order_acquire);
        delete segment;
        segment = next;
    }
    while (Segment* segment = retired_) {
        retired_ = segment->retiredNext;
        delete segment;
    }
    delete spare_.load(std::memory_order_acquire);
}

TaskQueue::Segment* TaskQueue::Advance(Segment* full) {
    Segment* next = full->next.load(std::memory_order_acquire);
    if (!next) {
        Segment* fresh = TakeSpare();
        if (!fresh) fresh = new Segment;
        Segment* expected = nullptr;
        if (full->next.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
            next = fresh;
        } else {
            KeepSpare(fresh);  // another producer linked one first
            next = expected;
        }
    }
    Segment* expected = full;
    tail_.compare_exchange_strong(expected, next, std::memory_order_seq_cst);
    return tail_.load(std::memory_order_acquire);
}

bool TaskQueue::NextSegment() {
    Segment* next = head_->next.load(std::memory_order_acquire);
    if (!next) return false;
    Segment* used = head_;
    head_ = next;
    headIndex_ = 0;
    Retire(used);
    return true;
}

void TaskQueue::Retire(Segment* used) {
    // Every slot of `used` has run. Once tail_ has moved past it, no new push can start on it; a push
    // that read tail_ earlier names it in its hazard slot.
    Segment* expected = used;
    tail_.compare_exchange_strong(expected, head_, std::memory_order_seq_cst);
    used->retiredNext = retired_;
    retired_ = used;
    Segment** link = &retired_;
    while (Segment* segment = *link) {
        if (Named(segment)) {
            link = &segment->retiredNext;
        } else {
            *link = segment->retiredNext;
            Reuse(segment);
        }
    }
}

bool TaskQueue::Named(const Segment* segment) {
    for (Hazard* hazard = hazards.load(std::memory_order_acquire); hazard; hazard = hazard->nextHazard) {
        if (hazard->segment.load(std::memory_order_seq_cst) == segment) return true;
    }
    return false;
}

void TaskQueue::Reuse(Segment* segment) {
    // Its slots were all cleared as they ran.
    segment->claimed.store(0, std::memory_order_relaxed);
    segment->next.store(nullptr, std::memory_order_relaxed);
    segment->retiredNext = nullptr;
    KeepSpare(segment);
}

TaskQueue::Segment* TaskQueue::TakeSpare() {
    if (!spare_.load(std::memory_order_relaxed)) return nullptr;
    return spare_.exchange(nullptr, std::memory_order_acquire);
}

void TaskQueue::KeepSpare(Segment* segment) {
    // One spare covers the steady state (a segment used up for each one begun); more are freed.
    delete spare_.exchange(segment, std::memory_order_acq_rel);
}

TaskQueue::Hazard* TaskQueue::AttachHazard() {
    Hazard* found = nullptr;
    for (Hazard* hazard = hazards.load(std::memory_order_acquire); hazard && !found;
         hazard = hazard->nextHazard) {
        bool expected = false;
        if (!hazard->taken.load(std::memory_order_relaxed) &&
            hazard->taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            found = hazard;
        }
    }
    if (!found) {
        // Slots are never freed: a hazard list only grows to the most producer threads alive at once.
        found = new Hazard;
        found->taken.store(true, std::memory_order_relaxed);
        Hazard* first = hazards.load(std::memory_order_relaxed);
        do {
            found->nextHazard = first;
        } while (!hazards.compare_exchange_weak(first, found, std::memory_order_release,
                                                std::memory_order_relaxed));
    }
    if (threadExiting) return found;  // borrowed for one push
    thread_local HazardOwner owner;
    owner.hazard = found;
    threadHazard = found;
    return found;
}

void TaskQueue::ReleaseHazard(Hazard* hazard) noexcept {
    hazard->segment.store(nullptr, std::memory_order_release);
    hazard->taken.store(false, std::memory_order_release);
}

}  // namespace Core
