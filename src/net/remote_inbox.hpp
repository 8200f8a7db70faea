#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/delegate.hpp"
#include "core/task_queue.hpp"
#include "net/connection.hpp"
#include "net/message_framing.hpp"

namespace Core::Net {

class RemoteInbox;

// One thing a remote's connection reported, waiting for the main thread.
struct RemoteEvent {
    enum class Kind : std::uint8_t { Connect, Receive, Error, Disconnect };

    RemoteInbox* inbox;
    Kind kind;
    int code = 0;      // Connect: the socket error code
    std::string text;  // Receive: a message's bytes; Error: the error text

    void Invoke();
};

// What a remote's connection reports, in the order the connection raised it, on its way from the
// socket's completion threads to the main thread. Received bytes are cut into messages on the completion
// thread, so the main thread only hands whole messages to the scripts.
//
// The events wait in a lock-free queue of the inbox's own; the first event after a drain queues one drain
// through MainThreadCaller, which runs in the late phase. A drain stops after kDeliveryBudget of a frame,
// and the remote's next per-frame update queues the rest, so a flood of messages never makes one frame
// long. The received bytes waiting are bounded (maxPending): past the bound the inbox reports an error
// line and disconnects the connection instead of growing.
class RemoteInbox : public std::enable_shared_from_this<RemoteInbox> {
  public:
    static constexpr std::chrono::milliseconds kDeliveryBudget{4};
    // Each waiting message is counted with this many bytes beyond its own, so that a flood of empty
    // messages is bounded too.
    static constexpr std::size_t kEventCost = 64;

    // `deliver` runs on the main thread for every event, in order, until Detach.
    RemoteInbox(std::string name, std::size_t maxPending, Engine::Delegate<void(RemoteEvent&)> deliver);
    RemoteInbox(const RemoteInbox&) = delete;
    RemoteInbox& operator=(const RemoteInbox&) = delete;

    // Any thread: the connection's events.
    void PostConnect(int code);
    void PostError(std::string text);
    void PostDisconnect();
    // The connection's receive event (one at a time, on a completion thread): cuts `bytes` into messages.
    // An oversized message or too many bytes waiting report an error line and disconnect `connection`.
    void Received(std::span<const std::uint8_t> bytes, Connection& connection);

    // Main thread. A new stream begins (before the connection's Connect): framing and bound for it.
    void BeginStream(Framing framing);
    // No event is delivered any more; those waiting are dropped with the inbox.
    void Detach();
    bool Attached() const noexcept { return static_cast<bool>(deliver_); }
    // The remote's per-frame update: a new delivery budget, and the drain left over from the last frame.
    void NewFrame();
    std::size_t MaxPending() const noexcept { return maxPending_; }

  private:
    friend struct RemoteEvent;

    using EventQueue = BasicTaskQueue<256, 1024>;
    // Events waiting beyond which the inbox counts as full, whatever their bytes: below the queue's
    // capacity, so a push never waits for the main thread.
    static constexpr std::size_t kMaxEvents = EventQueue::kSlotsPerSegment * EventQueue::kRingSize / 2;

    void Post(RemoteEvent::Kind kind, int code, std::string text);
    bool Overflowing(std::size_t cost) const noexcept;
    // Ends the stream from inside the receive event: one error line, then the connection goes down.
    void Fail(const std::string& text, Connection& connection);
    void ScheduleDrain();
    static void DrainTask(std::shared_ptr<RemoteInbox> inbox);
    void Drain();
    void Deliver(RemoteEvent& event);

    const std::string name_;
    const std::size_t maxPending_;
    EventQueue events_;
    std::atomic<std::size_t> pendingBytes_{0};
    std::atomic<std::size_t> pendingEvents_{0};
    std::atomic<bool> drainQueued_{false};

    // Completion threads, one receive at a time; reset on the main thread between streams.
    MessageFramer framer_;
    bool failed_ = false;

    // Main thread.
    Engine::Delegate<void(RemoteEvent&)> deliver_;
    std::atomic<bool> detached_{false};
    std::chrono::steady_clock::duration spentThisFrame_{};
    bool resumeNextFrame_ = false;
};

}  // namespace Core::Net
