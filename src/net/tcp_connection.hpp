#pragma once

#include <chrono>
#include <memory>

#include "net/connection.hpp"

namespace Core::Net {

// A TCP connection with no-delay. Each attempt has its own socket, whose operations all run on one strand
// of the completion threads, so a tear-down from the main thread and a failing receive never touch the
// socket at once; whichever of them closes the socket first raises OnDisconnectEvent, and only that one.
//
// One receive is outstanding at a time, into one 2048-byte buffer made with the connection and reused;
// the next receive starts only after OnReceivedEvent has returned. Sends are queued per attempt and
// written one after the other, each in full, straight from the caller's bytes.
class TcpConnection final : public Connection {
  public:
    TcpConnection();
    ~TcpConnection() override;

    // Closes the current attempt's socket. The state becomes Disconnect; OnDisconnectEvent follows if the
    // connection was up, and OnErrorEvent if the shutdown fails (a socket that never connected).
    void Disconnect() override;
    // Times the current attempt out after TIME_OUT seconds of real time (a monotonic clock, whatever the
    // frame clock does); deltaTime is not used.
    void Update(float deltaTime) override;
    std::size_t QueuedSendBytes() const noexcept override;

    // The connect time-out, TIME_OUT seconds unless changed (tests shorten it). Main thread.
    std::chrono::steady_clock::duration ConnectTimeOut() const noexcept { return timeOut; }
    void ConnectTimeOut(std::chrono::steady_clock::duration value) noexcept { timeOut = value; }

  protected:
    void StartConnect(const asio::ip::address& address, int port) override;
    void OnSend(Bytes bytes, int offset, int length) override;

  private:
    struct ReceiveBuffer;
    struct Attempt;
    using AttemptPtr = std::shared_ptr<Attempt>;
    using WeakSelf = std::weak_ptr<Connection>;

    // The connect handler; false when the attempt already had its result (one result per attempt).
    bool OnConnectCompleted(const AttemptPtr& attempt, int code);
    void StartReceive(const AttemptPtr& attempt, bool bufferWasFilled = false);
    // Raises the outcome of one receive; true when the next receive should follow.
    bool OnReceiveCompleted(const AttemptPtr& attempt, const std::error_code& error, std::size_t count);
    void ErrorPath(const AttemptPtr& attempt, const std::string& error);
    void TearDown(const AttemptPtr& attempt);
    static void WriteNext(const WeakSelf& weak, const AttemptPtr& attempt);
    // On the attempt's strand; does nothing once the socket is closed. Events go to `weak` if it lives.
    static void CloseOnStrand(const WeakSelf& weak, const AttemptPtr& attempt, bool raiseDisconnect);
    static std::shared_ptr<TcpConnection> Lock(const WeakSelf& weak);
    // The attempt whose event this thread is raising for this connection, or nullptr.
    const AttemptPtr* HandledAttempt() const noexcept;
    class HandlingScope;

    // Main thread: the current attempt's socket until Disconnect, and the latest attempt.
    AttemptPtr socket;
    AttemptPtr lastAttempt;
    std::chrono::steady_clock::time_point startConnectTime;
    std::chrono::steady_clock::duration timeOut = std::chrono::seconds(TIME_OUT);
    std::shared_ptr<ReceiveBuffer> recvBuff;
};

}  // namespace Core::Net
