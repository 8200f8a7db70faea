#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/frame_event_proxy.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "net/connection.hpp"
#include "net/remote_state.hpp"

namespace Core::Net {

// A named endpoint: it owns one connection, drives the connection's time-out from the frame tick and
// hands the connection's results to the main thread. Main thread only.
//
// On the main thread a connect result moves State to Connected (code 0) or to Disconnect (a refusal, a
// failure or the time-out), and the connection going down moves Connected to Disconnect, so that the
// remote can connect again. Received bytes and error texts are not taken from the connection.
class Remote {
  public:
    explicit Remote(std::string name);
    ~Remote();
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    // Joins `connection`, taking over its OnConnectEvent and OnDisconnectEvent.
    void Initial(std::shared_ptr<Connection> connection);
    void Connect(const std::string& host, int port);
    // Disconnects and drops the connection and leaves the frame tick. State is kept.
    void Dispose();

    const std::string& Name() const noexcept { return name; }
    RemoteState State() const noexcept { return state; }

    // Raised on the main thread with each connect result of the joined connection.
    Engine::Event<int>& ConnectResultEvent() noexcept { return connectResultEvent; }

  private:
    void Update(float deltaTime);
    void OnConnectResult(std::uint32_t joined, int code);
    void OnDisconnected(std::uint32_t joined);

    std::string host;
    int port = 0;
    std::string name;
    RemoteState state = RemoteState::None;
    std::shared_ptr<Connection> connection;

    Engine::Handle<FrameEventProxy> ticker;
    Engine::Event<int> connectResultEvent;
    // Results are queued from completion threads; the token tells a queued result whether this remote
    // still exists, and `joined` whether it still has the connection that raised it.
    std::shared_ptr<Remote*> token;
    std::uint32_t joined = 0;
};

}  // namespace Core::Net
