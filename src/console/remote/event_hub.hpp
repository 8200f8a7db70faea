#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace Core::Log::Remote {

class Subscription;

// The events the game sends to the connected pages, as one ring shared by every reader: the main
// thread appends (never waiting for anybody), and each client's server thread reads from its own
// position. A reader that falls behind by more than the ring holds skips the lines it missed and is
// told how many, so a slow or stalled page costs neither memory nor frames. The ring is bounded by a
// count of events and by their bytes.
//
// Events are Server-Sent Events: a name ("log", "status", ...) and one line of JSON data. Panels add
// channels by publishing under a name of their own.
class EventHub {
  public:
    static constexpr int MAX_CLIENTS = 8;

    explicit EventHub(std::size_t capacity = 8192, std::size_t byteBudget = 8u << 20);
    ~EventHub();
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    // One thread at a time (the main thread). `data` is one line of JSON.
    void Publish(std::string_view event, std::string_view data);
    // The same for `count` events already in their text form ("event: NAME\ndata: JSON\n\n" each),
    // held as one entry: a frame's lines cost one hand-over, not one each.
    void PublishBatch(std::string events, std::size_t count);
    static void AppendEvent(std::string& out, std::string_view event, std::string_view data);

    // Any thread. A reader that starts with at most `backlog` of the newest events, or null while
    // MAX_CLIENTS readers exist or after Close.
    std::shared_ptr<Subscription> Subscribe(std::size_t backlog);
    int ClientCount() const noexcept { return clients_.load(std::memory_order_relaxed); }

    // Ends every reader's wait for good (the server is stopping).
    void Close();
    bool Closed() const noexcept { return closed_.load(std::memory_order_acquire); }

    // Events published so far.
    std::uint64_t Published() const noexcept { return events_.load(std::memory_order_relaxed); }
    std::size_t RetainedBytes() const noexcept { return bytes_; }  // producer thread

  private:
    friend class Subscription;
    struct Item {
        std::uint64_t sequence;
        std::uint64_t firstEvent;  // the number of events published before it
        std::string text;          // the events: "event: NAME\ndata: JSON\n\n" each
        std::size_t count;         // how many
    };
    struct Reader {
        std::atomic<bool> used{false};
        std::atomic<bool> waiting{false};
        std::counting_semaphore<> wake{0};
    };

    void Wake();

    std::size_t capacity_;
    std::size_t mask_;
    std::size_t byteBudget_;
    std::unique_ptr<std::atomic<std::shared_ptr<const Item>>[]> slots_;
    std::atomic<std::uint64_t> head_{0};    // the next sequence number
    std::atomic<std::uint64_t> tail_{0};    // the oldest sequence number still held
    std::atomic<std::uint64_t> events_{0};  // events published, written before head_
    std::size_t bytes_ = 0;                 // producer thread only
    std::array<Reader, MAX_CLIENTS> readers_;
    std::atomic<int> clients_{0};
    std::atomic<bool> closed_{false};
};

// One page's position in the hub. Its server thread reads; dropping it frees the client's place.
// Positions count entries; what a reader lost is told in events.
class Subscription {
  public:
    Subscription(EventHub& hub, int slot, std::uint64_t position, std::uint64_t nextEvent);
    ~Subscription();
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Appends the events waiting (about `maxBytes` at most), preceded by a "lost" event when lines
    // were skipped, waiting up to `wait` for the first one. False once the hub is closed.
    bool Read(std::string& out, std::size_t maxBytes, std::chrono::milliseconds wait);
    std::uint64_t Lost() const noexcept { return lostTotal_; }

  private:
    void Collect(std::string& out, std::size_t maxBytes);

    EventHub& hub_;
    int slot_;
    std::uint64_t position_;   // the next entry
    std::uint64_t nextEvent_;  // the number of the next event, to tell how many were lost
    std::uint64_t lostTotal_ = 0;
};

}  // namespace Core::Log::Remote
