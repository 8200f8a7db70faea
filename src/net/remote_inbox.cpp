#include "net/remote_inbox.hpp"

#include <fmt/format.h>

#include "base/log.hpp"
#include "core/main_thread_caller.hpp"

namespace Core::Net {

void RemoteEvent::Invoke() {
    inbox->Deliver(*this);
}

RemoteInbox::RemoteInbox(std::string name, std::size_t maxPending,
                         Engine::Delegate<void(RemoteEvent&)> deliver)
    : name_(std::move(name)), maxPending_(maxPending), deliver_(std::move(deliver)) {}

void RemoteInbox::PostConnect(int code) {
    Post(RemoteEvent::Kind::Connect, code, {});
}

void RemoteInbox::PostError(std::string text) {
    Post(RemoteEvent::Kind::Error, 0, std::move(text));
}

void RemoteInbox::PostDisconnect() {
    Post(RemoteEvent::Kind::Disconnect, 0, {});
}

void RemoteInbox::Post(RemoteEvent::Kind kind, int code, std::string text) {
    if (detached_.load(std::memory_order_relaxed)) return;
    if (kind == RemoteEvent::Kind::Receive)
        pendingBytes_.fetch_add(text.size() + kEventCost, std::memory_order_relaxed);
    pendingEvents_.fetch_add(1, std::memory_order_relaxed);
    events_.Push(RemoteEvent{this, kind, code, std::move(text)});
    ScheduleDrain();
}

bool RemoteInbox::Overflowing(std::size_t cost) const noexcept {
    return pendingBytes_.load(std::memory_order_relaxed) + cost > maxPending_ ||
           pendingEvents_.load(std::memory_order_relaxed) >= kMaxEvents;
}

void RemoteInbox::Received(std::span<const std::uint8_t> bytes, Connection& connection) {
    if (failed_ || detached_.load(std::memory_order_relaxed)) return;
    bool overflow = false;
    bool whole = framer_.Feed(bytes, [&](std::string&& message) {
        if (overflow) return;
        if (Overflowing(message.size() + kEventCost)) {
            overflow = true;
            return;
        }
        Post(RemoteEvent::Kind::Receive, 0, std::move(message));
    });
    if (overflow) {
        Fail(fmt::format("Remote {}: more than {} bytes received and not yet handled (setting "
                         "remoteMaxPendingBytes); disconnected",
                         name_, maxPending_),
             connection);
    } else if (!whole) {
        Fail(fmt::format("Remote {}: the peer announced a message of {} bytes, over the limit of {} "
                         "(SetFraming maxMessage); disconnected",
                         name_, framer_.OversizedLength(), framer_.Settings().maxMessage),
             connection);
    }
}

void RemoteInbox::Fail(const std::string& text, Connection& connection) {
    failed_ = true;
    Engine::Log::Error(text);
    PostError(text);
    // Inside the connection's receive event, so this ends the attempt that is receiving; the connection
    // raises its disconnect event from here.
    connection.Disconnect();
}

void RemoteInbox::BeginStream(Framing framing) {
    framer_.Reset(framing);
    failed_ = false;
}

void RemoteInbox::Detach() {
    deliver_ = nullptr;
    detached_.store(true, std::memory_order_relaxed);
    resumeNextFrame_ = false;
}

void RemoteInbox::NewFrame() {
    spentThisFrame_ = {};
    if (!resumeNextFrame_) return;
    resumeNextFrame_ = false;
    MainThreadCaller::Call<std::shared_ptr<RemoteInbox>>(&RemoteInbox::DrainTask, shared_from_this());
}

void RemoteInbox::ScheduleDrain() {
    // An exchange on both sides: either this event is pushed before the drain clears the flag (and the
    // drain sees it), or this thread finds the flag clear and queues the next drain.
    if (drainQueued_.exchange(true)) return;
    MainThreadCaller::Call<std::shared_ptr<RemoteInbox>>(&RemoteInbox::DrainTask, shared_from_this());
}

void RemoteInbox::DrainTask(std::shared_ptr<RemoteInbox> inbox) {
    inbox->Drain();  // the task's copy keeps the inbox alive while its events run
}

void RemoteInbox::Drain() {
    drainQueued_.exchange(false);
    if (!Attached()) return;
    const auto start = std::chrono::steady_clock::now();
    const auto budgetEnd = start + (kDeliveryBudget - spentThisFrame_);
    bool more = true;
    auto now = start;
    while (now < budgetEnd) {
        more = events_.RunNext() && Attached();
        now = std::chrono::steady_clock::now();
        if (!more) break;
    }
    spentThisFrame_ += now - start;
    if (more && now >= budgetEnd) {
        // The rest waits for the next frame; until then the flag keeps the producers from queueing
        // drains that would find the budget spent.
        drainQueued_.exchange(true);
        resumeNextFrame_ = true;
    }
}

void RemoteInbox::Deliver(RemoteEvent& event) {
    if (event.kind == RemoteEvent::Kind::Receive)
        pendingBytes_.fetch_sub(event.text.size() + kEventCost, std::memory_order_relaxed);
    pendingEvents_.fetch_sub(1, std::memory_order_relaxed);
    if (!deliver_) return;
    auto deliver = deliver_;  // the handler may detach the inbox
    deliver(event);
}

}  // namespace Core::Net
