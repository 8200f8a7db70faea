/*
 * Plays the other end of a connection for tests on loopback and records what a connection reports.
 * A listener accepts on its own thread and queues the sockets; a test takes them out directly, or
 * a peer thread takes them one by one and runs a serve function on each. The helpers work on such
 * a socket with blocking calls, some bounded by a deadline or a stop flag. The event log gathers
 * callbacks from whatever thread they run on under one mutex and wakes the tests waiting on it.
 */
#include "tcp_test_support.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <asio/write.hpp>

#include "base/log.hpp"

namespace NetTest {

using asio::ip::tcp;

// Port 0 lets the system choose a free port, read back for the tests. The first accept must be
// started before the thread, since run returns at once when it has no work.
LoopbackServer::LoopbackServer(const asio::ip::address& address) : acceptor_(io_, tcp::endpoint(address, 0)) {
    port_ = acceptor_.local_endpoint().port();
    AcceptNext();
    thread_ = std::thread([this] { io_.run(); });
}

LoopbackServer::~LoopbackServer() {
    // An accept is normally pending, so without the stop run would not return and the join would
    // hang.
    io_.stop();
    thread_.join();
}

void LoopbackServer::AcceptNext() {
    auto socket = std::make_shared<tcp::socket>(io_);
    // The handler owns the socket, keeping it alive until the accept completes. An error ends the
    // chain: no further accept is started.
    acceptor_.async_accept(*socket, [this, socket](const std::error_code& error) {
        if (error) return;
        {
            std::lock_guard lock(mutex_);
            accepted_.push_back(socket);
        }
        changed_.notify_all();
        AcceptNext();
    });
}

// Hands out sockets in the order accepted, or null after the time-out. They belong to io_, so they
// must be gone before the server is.
Socket LoopbackServer::Accept(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !accepted_.empty(); })) return nullptr;
    Socket socket = accepted_.front();
    accepted_.pop_front();
    return socket;
}

std::size_t LoopbackServer::Pending() const {
    std::lock_guard lock(mutex_);
    return accepted_.size();
}

// io_ is never run and nothing is accepted here, so the queue, once full, stays full.
Blackhole::Blackhole() : acceptor_(io_) {
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen(0);
    port_ = acceptor_.local_endpoint().port();
    // With a backlog of 0 the queue holds one connection; a few more make sure it is full, after which
    // the listener drops every further connect request without an answer.
    for (int i = 0; i < 3; ++i) {
        tcp::socket& filler = fillers_.emplace_back(io_);
        filler.open(tcp::v4());
        filler.non_blocking(true);
        // Started and not waited for; the ones the full queue drops stay pending.
        tcp::endpoint target(endpoint.address(), static_cast<unsigned short>(port_));
        ::connect(filler.native_handle(), target.data(), static_cast<socklen_t>(target.size()));
    }
}

// The acceptor closes on return, leaving a port number with no listener, so a connect to it is
// refused.
int ClosedPort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return acceptor.local_endpoint().port();
}

namespace {

// poll also reports a closed or failed connection as ready, and the caller's recv then tells
// which. Less than a millisecond left rounds down to 0 and counts as expired.
bool WaitReadable(tcp::socket& socket, std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{socket.native_handle(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(left.count())) > 0;
}

}  // namespace

// On time-out, close or error the result is simply shorter, so callers have to check its size. It
// never takes more than count bytes from the socket, and the time-out covers the whole read.
std::vector<std::uint8_t> ReadExactly(tcp::socket& socket, std::size_t count,
                                      std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::uint8_t chunk[65536];
    while (bytes.size() < count && WaitReadable(socket, deadline)) {
        ssize_t n = ::recv(socket.native_handle(), chunk, std::min(sizeof chunk, count - bytes.size()), 0);
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

// Discards any data on the way. A reset counts as an end just like an orderly close; false means
// the time ran out.
bool WaitForEnd(tcp::socket& socket, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::uint8_t chunk[65536];
    while (WaitReadable(socket, deadline)) {
        ssize_t n = ::recv(socket.native_handle(), chunk, sizeof chunk, 0);
        if (n <= 0) return true;
    }
    return false;
}

void WriteAll(tcp::socket& socket, const std::vector<std::uint8_t>& bytes) {
    asio::write(socket, asio::buffer(bytes));
}

void Reset(tcp::socket& socket) {
    // Lingering for zero seconds makes close send a reset instead of the normal end of stream.
    socket.set_option(asio::socket_base::linger(true, 0));
    socket.close();
}

// The thread keeps a reference to the server, which must therefore outlive the peer.
Peer::Peer(LoopbackServer& server, Serve serve, int connections) {
    thread_ = std::thread([this, &server, serve = std::move(serve), connections] {
        for (int i = 0; i < connections && !Stopping(); ++i) {
            Socket socket;
            // Waiting in slices of 50 ms lets the thread notice a stop while no connection comes.
            while (!socket && !Stopping())
                socket = server.Accept(50ms);
            if (!socket) return;
            serve(*socket, *this);
            ++served_;
        }
    });
}

Peer::~Peer() {
    stopping_ = true;
    // The join waits for a running serve function, so a long one should watch Stopping.
    thread_.join();
}

void EchoUntilEnd(tcp::socket& socket, const Peer& peer, std::size_t writeSize) {
    std::vector<std::uint8_t> chunk(65536);
    if (writeSize != 0) socket.set_option(tcp::no_delay(true));  // each write a segment of its own
    while (!peer.Stopping()) {
        pollfd entry{socket.native_handle(), POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) continue;
        ssize_t n = ::recv(socket.native_handle(), chunk.data(), chunk.size(), 0);
        if (n <= 0) return;
        // A writeSize of 0 echoes each chunk whole; with 2, five bytes go out as 2, 2 and 1.
        std::size_t step = writeSize == 0 ? static_cast<std::size_t>(n) : writeSize;
        std::error_code error;
        for (std::size_t at = 0; at < static_cast<std::size_t>(n) && !error; at += step)
            asio::write(socket,
                        asio::buffer(chunk.data() + at, std::min(step, static_cast<std::size_t>(n) - at)),
                        error);
        if (error) return;
    }
}

// The i / 251 term breaks the repeat every 256 bytes, so shifted data shows up: byte 0 is 0, byte
// 256 is (1792 + 1) & 0xff = 1.
std::vector<std::uint8_t> Pattern(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xff);
    return bytes;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

template <typename F>
void EventLog::Record(F&& change) {
    {
        std::lock_guard lock(mutex_);
        change(events_);
    }
    changed_.notify_all();
}

std::shared_ptr<EventLog> EventLog::AttachTo(Core::Net::Connection& connection) {
    auto log = std::make_shared<EventLog>();
    // Each callback shares ownership of the log, so it stays valid while the connection holds
    // them.
    connection.OnConnectEvent = [log](int code) {
        bool onMain = Engine::Log::IsMainThread();
        log->Record([&](Snapshot& s) {
            s.connectCodes.push_back(code);
            s.connectOnMainThread.push_back(onMain);
            s.order.push_back("connect");
        });
    };
    connection.OnErrorEvent = [log](const std::string& error) {
        log->Record([&](Snapshot& s) {
            s.errors.push_back(error);
            s.order.push_back("error");
        });
    };
    connection.OnReceivedEvent = [log](std::span<const std::uint8_t> buffer, int offset, int count) {
        log->Record([&](Snapshot& s) {
            // Only count bytes from offset on belong to this event; the buffer may be larger.
            s.received.insert(s.received.end(), buffer.begin() + offset, buffer.begin() + offset + count);
            s.chunkCounts.push_back(count);
            s.offsets.push_back(offset);
            s.order.push_back("received");
        });
        // Called after Record has released the mutex, so the hook may itself call Get.
        if (log->onReceived) log->onReceived();
    };
    connection.OnDisconnectEvent = [log] {
        log->Record([&](Snapshot& s) {
            ++s.disconnects;
            s.order.push_back("disconnect");
        });
    };
    return log;
}

EventLog::Snapshot EventLog::Get() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// ready runs with the mutex held, so it must use the snapshot passed in and not call Get.
bool EventLog::WaitUntil(const std::function<bool(const Snapshot&)>& ready,
                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return ready(events_); });
}

}  // namespace NetTest
