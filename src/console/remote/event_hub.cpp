/*
 * Passes events from one publisher to several readers through a ring of shared, immutable entries.
 * PublishBatch fills a slot, drops old entries over the limits, advances head_ and wakes sleeping
 * readers. Each Subscription owns one reader slot and its own position, and Read collects what
 * lies between that position and head_, or sleeps until something comes. The publisher never waits
 * for a slow reader; the reader finds the gap through the event numbers and reports it as a "lost"
 * event.
 */
#include "console/remote/event_hub.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace Core::Log::Remote {

// The capacity is rounded up to a power of two so that a mask can replace the modulo: 100 becomes
// 128 with mask 127, and sequence 130 lands in slot 2.
EventHub::EventHub(std::size_t capacity, std::size_t byteBudget)
    : capacity_(std::bit_ceil(std::max<std::size_t>(capacity, 2))),
      mask_(capacity_ - 1),
      byteBudget_(byteBudget),
      slots_(std::make_unique<std::atomic<std::shared_ptr<const Item>>[]>(capacity_)) {}

EventHub::~EventHub() {
    Close();
}

void EventHub::AppendEvent(std::string& out, std::string_view event, std::string_view data) {
    out.append("event: ").append(event).append("\ndata: ").append(data).append("\n\n");
}

void EventHub::Publish(std::string_view event, std::string_view data) {
    std::string text;
    text.reserve(event.size() + data.size() + 16);
    AppendEvent(text, event, data);
    PublishBatch(std::move(text), 1);
}

// One publisher at a time: head_, events_ and tail_ are loaded and later stored as separate steps,
// so two concurrent calls could take the same sequence. An entry has one sequence but may hold
// many events, which firstEvent and count number.
void EventHub::PublishBatch(std::string events, std::size_t count) {
    const std::uint64_t sequence = head_.load(std::memory_order_relaxed);
    const std::size_t size = events.size();
    const std::uint64_t firstEvent = events_.load(std::memory_order_relaxed);
    auto item = std::make_shared<const Item>(Item{sequence, firstEvent, std::move(events), count});
    // The entry replaced here is the one published capacity_ sequences earlier, or null if the
    // byte budget already removed it, so its bytes are subtracted only once.
    if (auto old = slots_[sequence & mask_].exchange(std::move(item), std::memory_order_acq_rel))
        bytes_ -= old->text.size();
    bytes_ += size;
    std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (sequence + 1 - tail > capacity_) tail = sequence + 1 - capacity_;
    // Over the byte budget the oldest events go early.
    while (bytes_ > byteBudget_ && tail < sequence) {
        if (auto old = slots_[tail & mask_].exchange(nullptr, std::memory_order_acq_rel))
            bytes_ -= old->text.size();
        ++tail;
    }
    tail_.store(tail, std::memory_order_release);
    events_.store(firstEvent + count, std::memory_order_relaxed);
    // Stored after the slot, tail_ and events_, so a reader that sees the new head also sees the
    // entry it covers.
    head_.store(sequence + 1, std::memory_order_seq_cst);
    Wake();
}

void EventHub::Wake() {
    for (Reader& reader : readers_) {
        // A reader announces that it sleeps, then looks at the head again: either it sees this event or
        // this sees its announcement.
        if (reader.waiting.load(std::memory_order_seq_cst) && reader.waiting.exchange(false))
            reader.wake.release();
    }
}

// Gives null when the hub is closed or every reader slot is taken. The compare-exchange claims a
// slot, so two callers cannot share one.
std::shared_ptr<Subscription> EventHub::Subscribe(std::size_t backlog) {
    if (Closed()) return nullptr;
    for (int k = 0; k < MAX_CLIENTS; ++k) {
        bool expected = false;
        if (!readers_[k].used.compare_exchange_strong(expected, true)) continue;
        clients_.fetch_add(1, std::memory_order_relaxed);
        // Back from the newest entry until the backlog's events are covered.
        std::uint64_t start = head_.load(std::memory_order_acquire);
        std::uint64_t nextEvent = events_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        // Whole entries are taken, so the backlog can be exceeded: with 5 asked and newest entries
        // of 3 and 4 events, both are sent. nextEvent follows back to the first event of the
        // oldest entry taken; otherwise the first Collect would report a false loss.
        for (std::size_t events = 0; start > tail && events < backlog; --start) {
            auto item = slots_[(start - 1) & mask_].load(std::memory_order_acquire);
            if (!item || item->sequence != start - 1) break;
            events += item->count;
            nextEvent = item->firstEvent;
        }
        return std::make_shared<Subscription>(*this, k, start, nextEvent);
    }
    return nullptr;
}

void EventHub::Close() {
    closed_.store(true, std::memory_order_release);
    // Wakes every slot whether or not it waits; closed_ is set first, so a woken Read sees it and
    // returns false.
    for (Reader& reader : readers_)
        reader.wake.release();
}

Subscription::Subscription(EventHub& hub, int slot, std::uint64_t position, std::uint64_t nextEvent)
    : hub_(hub), slot_(slot), position_(position), nextEvent_(nextEvent) {}

Subscription::~Subscription() {
    EventHub::Reader& reader = hub_.readers_[slot_];
    reader.waiting.store(false);
    // Leftover permits are drained before the slot is given back, so that its next owner does not
    // inherit a wake-up.
    while (reader.wake.try_acquire()) {
    }
    reader.used.store(false, std::memory_order_release);
    hub_.clients_.fetch_sub(1, std::memory_order_relaxed);
}

void Subscription::Collect(std::string& out, std::size_t maxBytes) {
    const std::uint64_t head = hub_.head_.load(std::memory_order_acquire);
    position_ = std::max(position_, hub_.tail_.load(std::memory_order_acquire));
    // Entries overwritten or dropped before they were read show as a gap in the event numbers.
    std::uint64_t lost = 0;
    std::string events;
    // The limit is checked before each entry, so the output can pass maxBytes by up to one entry.
    while (position_ < head && events.size() < maxBytes) {
        std::shared_ptr<const EventHub::Item> item =
            hub_.slots_[position_ & hub_.mask_].load(std::memory_order_acquire);
        ++position_;
        // A null or newer entry means this one is gone. Nothing is counted here; the next entry
        // read shows the gap: with nextEvent_ at 10 and firstEvent at 25, 15 events were lost.
        if (!item || item->sequence != position_ - 1) continue;
        if (item->firstEvent > nextEvent_) lost += item->firstEvent - nextEvent_;
        nextEvent_ = item->firstEvent + item->count;
        events.append(item->text);
    }
    if (lost) {
        lostTotal_ += lost;
        fmt::format_to(std::back_inserter(out), "event: lost\ndata: {{\"count\":{},\"total\":{}}}\n\n", lost,
                       lostTotal_);
    }
    out.append(events);
}

// False means the hub is closed; true with out still empty means the wait brought nothing. Pass
// out empty, since text already in it makes the call return without waiting.
bool Subscription::Read(std::string& out, std::size_t maxBytes, std::chrono::milliseconds wait) {
    if (hub_.Closed()) return false;
    Collect(out, maxBytes);
    if (!out.empty()) return true;
    EventHub::Reader& reader = hub_.readers_[slot_];
    reader.waiting.store(true, std::memory_order_seq_cst);
    // The head is compared again after the announcement, because an event published just before it
    // would have sent no wake-up.
    if (hub_.head_.load(std::memory_order_seq_cst) == position_) reader.wake.try_acquire_for(wait);
    reader.waiting.store(false, std::memory_order_relaxed);
    // A publisher may have released a permit although this reader did not sleep; left in place, it
    // would cut the next wait short.
    while (reader.wake.try_acquire()) {
    }
    if (hub_.Closed()) return false;
    Collect(out, maxBytes);
    return true;
}

}  // namespace Core::Log::Remote
