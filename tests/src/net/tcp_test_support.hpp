#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/connection.hpp"

namespace NetTest {

using namespace std::chrono_literals;
using Socket = std::shared_ptr<asio::ip::tcp::socket>;

// A listening socket on loopback whose accepted connections the test takes one by one and drives with
// blocking calls from its own thread.
class LoopbackServer {
  public:
    explicit LoopbackServer(const asio::ip::address& address = asio::ip::address_v4::loopback());
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // The next accepted connection, or nullptr when none arrives in time.
    Socket Accept(std::chrono::milliseconds timeout = 10s);
    // Connections accepted and not yet taken.
    std::size_t Pending() const;

  private:
    void AcceptNext();

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Socket> accepted_;
    std::thread thread_;
};

// A listener that never accepts, with its backlog filled, so that a further connect gets no answer.
class Blackhole {
  public:
    Blackhole();
    int Port() const { return port_; }

  private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<asio::ip::tcp::socket> fillers_;
    int port_ = 0;
};

// A port on loopback with nothing listening.
int ClosedPort();

// Blocking helpers for accepted sockets; each gives up after `timeout`.
std::vector<std::uint8_t> ReadExactly(asio::ip::tcp::socket& socket, std::size_t count,
                                      std::chrono::milliseconds timeout = 10s);
// True when the peer closed (end of stream) within the time-out, reading and dropping what comes first.
bool WaitForEnd(asio::ip::tcp::socket& socket, std::chrono::milliseconds timeout = 10s);
void WriteAll(asio::ip::tcp::socket& socket, const std::vector<std::uint8_t>& bytes);
// Closes with a reset instead of an orderly close.
void Reset(asio::ip::tcp::socket& socket);

// Serves the connections a server accepts, each on a thread of its own, with `serve`; the destructor
// asks them to stop (Stopping() turns true) and joins them.
class Peer {
  public:
    using Serve = std::function<void(asio::ip::tcp::socket& socket, const Peer& peer)>;
    Peer(LoopbackServer& server, Serve serve, int connections = 1);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Stopping() const { return stopping_.load(); }
    // Connections served to the end.
    int Served() const { return served_.load(); }

  private:
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

// Writes back what arrives until the peer closes or `peer` stops; `writeSize` bytes per write (0: each
// read as it came, 1: every byte on its own).
void EchoUntilEnd(asio::ip::tcp::socket& socket, const Peer& peer, std::size_t writeSize = 0);

std::vector<std::uint8_t> Pattern(std::size_t count);
std::vector<std::uint8_t> Bytes(const std::string& text);

// Records every event of a connection, from whichever thread raises it.
class EventLog : public std::enable_shared_from_this<EventLog> {
  public:
    static std::shared_ptr<EventLog> AttachTo(Core::Net::Connection& connection);

    struct Snapshot {
        std::vector<int> connectCodes;
        std::vector<bool> connectOnMainThread;
        std::vector<std::string> errors;
        std::vector<std::uint8_t> received;
        std::vector<int> chunkCounts;
        std::vector<int> offsets;
        int disconnects = 0;
        std::vector<std::string> order;  // "connect", "error", "received", "disconnect"
    };
    Snapshot Get() const;
    // Waits until `ready` holds for the recorded events.
    bool WaitUntil(const std::function<bool(const Snapshot&)>& ready,
                   std::chrono::milliseconds timeout = 10s) const;

    // Runs inside OnReceivedEvent, on the completion thread, after the bytes are recorded.
    std::function<void()> onReceived;

  private:
    template <typename F>
    void Record(F&& change);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Snapshot events_;
};

}  // namespace NetTest
