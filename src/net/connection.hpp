#pragma once

#include <asio/ip/address.hpp>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/delegate.hpp"
#include "net/socket_state.hpp"

namespace Core::Net {

// A client stream connection to one host and port. The host is resolved on the caller's thread; the
// connect, receives and sends complete on the socket facility's threads, and so do the four events,
// except the connect time-out, which the owner's per-frame Update raises on the main thread.
//
// Connect, Send, Update and Disconnect belong to the main thread; Send and Disconnect may also be called
// from inside this connection's own events. Assign the events before Connect: completion threads read
// them. A connection is owned through std::shared_ptr, so that late completions can tell it is gone.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    using SocketState = Net::SocketState;
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    static constexpr int MAX_BUFF_SIZE = 2048;

    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The error text: a socket error's name, or the text of a failed operation.
    Engine::Delegate<void(const std::string& error)> OnErrorEvent;
    // The connect result as a socket error code, 0 on success.
    Engine::Delegate<void(int code)> OnConnectEvent;
    // Received bytes: `count` bytes at `offset` of `buffer`, valid only until the event returns.
    Engine::Delegate<void(std::span<const std::uint8_t> buffer, int offset, int count)> OnReceivedEvent;
    Engine::Delegate<void()> OnDisconnectEvent;

    // Starts an attempt unless one is under way or connected; the outcome arrives through OnConnectEvent.
    // False when the host was not usable (not an address and not resolved), so that no result will come.
    bool Connect(const std::string& host, int port);

    // False when `bytes` is empty or the connection is not up; true means only that the bytes were handed
    // to the socket, which keeps them (without a copy) until they are written.
    bool Send(Bytes bytes);
    bool Send(std::vector<std::uint8_t> bytes);

    virtual void Disconnect() = 0;
    virtual void Update(float deltaTime) = 0;
    // Bytes handed to Send on the current attempt and not yet written to the socket. Main thread.
    virtual std::size_t QueuedSendBytes() const noexcept { return 0; }

    SocketState State() const noexcept { return state.Load(); }

  protected:
    Connection() = default;

    static constexpr int TIME_OUT = 8;  // seconds

    virtual void StartConnect(const asio::ip::address& address, int port) = 0;
    virtual void OnSend(Bytes bytes, int offset, int length) = 0;

    void OnError(const std::string& error);

    // Raises an event if it is assigned. A subscriber's exception is logged and goes no further, so that
    // a faulty handler cannot stop the receive chain or a completion thread.
    template <typename... Args, typename... Values>
    static void Raise(const Engine::Delegate<void(Args...)>& event, Values&&... values);

    AtomicSocketState state;

  private:
    static bool TryParseHost(const std::string& host, asio::ip::address& address);
    static void ReportHandlerException(const std::exception* e);
};

template <typename... Args, typename... Values>
void Connection::Raise(const Engine::Delegate<void(Args...)>& event, Values&&... values) {
    if (!event) return;
    try {
        event(std::forward<Values>(values)...);
    } catch (const std::exception& e) {
        ReportHandlerException(&e);
    } catch (...) {
        ReportHandlerException(nullptr);
    }
}

}  // namespace Core::Net
