#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/delegate.hpp"
#include "base/event.hpp"
#include "core/frame_event_proxy.hpp"
#include "engine/object.hpp"
#include "net/connection.hpp"
#include "net/message_framing.hpp"
#include "net/remote_state.hpp"

namespace Core::Net {

class RemoteInbox;
struct RemoteEvent;

// A named endpoint: it owns one connection, drives the connection's time-out from the frame tick and
// hands what the connection reports to the main thread. Main thread only.
//
// Everything the connection raises reaches the callbacks below in the late phase, in the order it was
// raised (RemoteInbox). State follows the connection: Connected on a connect result of 0, None on a
// refusal, failure or time-out, Disconnect when an established connection ends, so that the remote can
// connect again. Messages are cut from the byte stream by the framing set with SetFraming.
class Remote {
  public:
    explicit Remote(std::string name);
    ~Remote();
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    // Joins `connection`, taking over its four events. A disposed remote joined again ticks again.
    void Initial(std::shared_ptr<Connection> connection);
    void Connect(const std::string& host, int port);
    // Disconnects and drops the connection and leaves the frame tick; no callback runs after it. State is
    // kept: the connection's end moves it from Connected to Disconnect in the next late phase.
    void Dispose();

    // The framing of the next connection: "raw", "u16be" or "u32be", and the largest message accepted
    // from the peer (default 1 MiB, at most remoteMaxPendingBytes). Throws std::invalid_argument for
    // another kind or size. While connecting or connected it applies from the next Connect.
    void SetFraming(std::string_view kind, std::optional<std::int64_t> maxMessage = std::nullopt);
    // Copies `data`, with the framing's prefix, to the connection. False when the connection is not up,
    // raw data is empty, the prefix cannot announce its size, or more than remoteMaxPendingBytes would
    // wait to be written.
    bool Send(std::string_view data);

    const std::string& Name() const noexcept { return name; }
    RemoteState State() const noexcept { return state; }
    const Framing& NextFraming() const noexcept { return framing; }

    // Raised on the main thread with each connect result of the joined connection.
    Engine::Event<int>& ConnectResultEvent() noexcept { return connectResultEvent; }

    // The connect result: 0, or the socket error code (10061 refused, 10060 timed out).
    Engine::Delegate<void(int code)> OnConnect;
    // One message (raw: one arrival), valid while the callback runs.
    Engine::Delegate<void(const std::string& data)> OnReceive;
    // The connection's error text ("Success" when the peer closed), or the remote's own error line.
    Engine::Delegate<void(const std::string& error)> OnError;
    Engine::Delegate<void()> OnDisconnect;

  private:
    void Update(float deltaTime);
    void Subscribe();
    void Deliver(RemoteEvent& event);
    void OnDisposedConnectionEnded();
    template <typename Callback, typename... Args>
    static void Run(const Callback& callback, Args&&... args);
    std::size_t MaxPending() const;

    std::string host;
    int port = 0;
    std::string name;
    RemoteState state = RemoteState::None;
    std::shared_ptr<Connection> connection;

    Engine::Handle<FrameEventProxy> ticker;
    Engine::Event<int> connectResultEvent;
    Framing framing;      // for the next Connect
    Framing sendFraming;  // of the current connection
    std::shared_ptr<RemoteInbox> inbox;
    bool disposed = false;  // by Dispose, until Initial joins a connection again
    // Tells work queued for the main thread whether this remote still exists.
    std::shared_ptr<Remote*> token;
};

}  // namespace Core::Net
