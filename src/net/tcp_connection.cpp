#include "net/tcp_connection.hpp"

#include <array>
#include <asio/dispatch.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <deque>
#include <utility>

#include "base/profiler.hpp"
#include "net/completion_threads.hpp"
#include "net/socket_error.hpp"

namespace Core::Net {

using asio::ip::tcp;

namespace {
constexpr int kReceivesAtOnce = 512;
}

struct TcpConnection::ReceiveBuffer {
    std::array<std::uint8_t, MAX_BUFF_SIZE> bytes{};
};

struct TcpConnection::Attempt {
    Attempt(std::uint32_t number, std::shared_ptr<ReceiveBuffer> buffer)
        : number(number),
          strand(asio::make_strand(CompletionThreads::Context())),
          socket(strand),
          recvArgs(std::move(buffer)) {}

    struct PendingSend {
        Bytes bytes;
        int offset;
        int length;
    };

    const std::uint32_t number;  // the attempt's number in the state word
    asio::strand<asio::io_context::executor_type> strand;
    tcp::socket socket;  // once the connect is started, used on the strand only
    // The receive context: the buffer this attempt receives into, kept alive while a receive may write.
    const std::shared_ptr<ReceiveBuffer> recvArgs;
    // Set once this attempt will never write into recvArgs again (its connect failed or its socket is
    // closed); until then a new attempt takes a fresh buffer instead of sharing this one.
    std::atomic<bool> doneWithBuffer{false};

    // Strand only.
    bool closed = false;
    bool receiveAtOnce = false;  // the socket is non-blocking, so a receive can be tried at once
    std::deque<PendingSend> sends;
    // Bytes of the sends handed over and not yet written (or dropped): read on the main thread.
    std::atomic<std::size_t> queuedBytes{0};

    void DropSends() {
        std::size_t bytes = 0;
        for (const PendingSend& send : sends)
            bytes += static_cast<std::size_t>(send.length);
        sends.clear();
        queuedBytes.fetch_sub(bytes, std::memory_order_relaxed);
    }
};

// Marks the events this thread raises for one attempt of one connection, so that Disconnect and Send
// called from inside them act on that attempt without touching the main thread's fields.
class TcpConnection::HandlingScope {
  public:
    HandlingScope(const TcpConnection* connection, const AttemptPtr& attempt)
        : saved(current), savedAttempt(currentAttempt) {
        current = connection;
        currentAttempt = &attempt;
    }
    ~HandlingScope() {
        current = saved;
        currentAttempt = savedAttempt;
    }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

    static inline thread_local const TcpConnection* current = nullptr;
    static inline thread_local const AttemptPtr* currentAttempt = nullptr;

  private:
    const TcpConnection* saved;
    const AttemptPtr* savedAttempt;
};

TcpConnection::TcpConnection() : recvBuff(std::make_shared<ReceiveBuffer>()) {}

TcpConnection::~TcpConnection() {
    // Completions still under way find the connection gone and raise nothing; they keep the socket and
    // the buffer alive until they end.
    if (AttemptPtr attempt = std::exchange(socket, nullptr)) {
        asio::dispatch(attempt->strand, [attempt] { CloseOnStrand({}, attempt, false); });
    }
}

std::shared_ptr<TcpConnection> TcpConnection::Lock(const WeakSelf& weak) {
    return std::static_pointer_cast<TcpConnection>(weak.lock());
}

const TcpConnection::AttemptPtr* TcpConnection::HandledAttempt() const noexcept {
    return HandlingScope::current == this ? HandlingScope::currentAttempt : nullptr;
}

void TcpConnection::StartConnect(const asio::ip::address& address, int port) {
    std::uint32_t number = state.Attempt();
    if (lastAttempt && !lastAttempt->doneWithBuffer.load(std::memory_order_acquire)) {
        // A receive of the previous attempt may still be writing; reconnecting at once costs one buffer.
        recvBuff = std::make_shared<ReceiveBuffer>();
    }
    recvBuff->bytes.fill(0);
    startConnectTime = std::chrono::steady_clock::now();

    auto attempt = std::make_shared<Attempt>(number, recvBuff);
    if (AttemptPtr previous = std::exchange(socket, attempt)) {
        asio::dispatch(previous->strand, [previous] { CloseOnStrand({}, previous, false); });
    }
    lastAttempt = attempt;

    std::error_code error;
    attempt->socket.open(address.is_v4() ? tcp::v4() : tcp::v6(), error);
    if (!error) attempt->socket.set_option(tcp::no_delay(true), error);
    if (error) {
        OnConnectCompleted(attempt, ToSocketErrorCode(error));  // completed at once, on this thread
        return;
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    asio::post(attempt->strand, [weak = weak_from_this(), attempt, endpoint] {
        attempt->socket.async_connect(endpoint, [weak, attempt](const std::error_code& result) {
            if (auto self = Lock(weak)) self->OnConnectCompleted(attempt, ToSocketErrorCode(result));
        });
    });
}

bool TcpConnection::OnConnectCompleted(const AttemptPtr& attempt, int code) {
    KESTRUNE_PROFILE_SCOPE("TCP connect completion");
    // Only an attempt still Connecting takes its result: a late result after a time-out or a tear-down
    // names an attempt that has moved on, and is dropped.
    if (code == SocketError::Success) {
        if (!state.CompareExchange(attempt->number, SocketState::Connecting, SocketState::Connected))
            return false;
        // Non-blocking, so that the receive path can take waiting bytes at once (Asio's asynchronous
        // operations work the same on such a socket).
        std::error_code error;
        attempt->socket.non_blocking(true, error);
        attempt->receiveAtOnce = !error;
        StartReceive(attempt);
    } else {
        if (!state.CompareExchange(attempt->number, SocketState::Connecting, SocketState::None)) return false;
        attempt->doneWithBuffer.store(true, std::memory_order_release);
    }
    HandlingScope scope(this, attempt);
    Raise(OnConnectEvent, code);
    return true;
}

void TcpConnection::StartReceive(const AttemptPtr& attempt, bool bufferWasFilled) {
    // After a receive that filled the buffer more bytes are likely waiting: they are taken at once on
    // this thread, saving a trip through the completion queue per buffer, a bounded number of times so
    // that a busy connection cannot hold the thread. A partial receive means the socket is drained.
    for (int taken = 0;
         bufferWasFilled && attempt->receiveAtOnce && taken < kReceivesAtOnce && !attempt->closed; ++taken) {
        std::error_code error;
        std::size_t count = attempt->socket.receive(asio::buffer(attempt->recvArgs->bytes), 0, error);
        if (error == asio::error::would_block || error == asio::error::try_again) break;
        if (!OnReceiveCompleted(attempt, error, count)) return;
        bufferWasFilled = count == attempt->recvArgs->bytes.size();
    }
    if (attempt->closed) return;
    try {
        attempt->socket.async_receive(
            asio::buffer(attempt->recvArgs->bytes),
            [weak = weak_from_this(), attempt](const std::error_code& error, std::size_t count) {
                auto self = Lock(weak);
                if (self && self->OnReceiveCompleted(attempt, error, count)) {
                    self->StartReceive(attempt, count == attempt->recvArgs->bytes.size());
                }
            });
    } catch (const std::exception& e) {
        HandlingScope scope(this, attempt);
        ErrorPath(attempt, e.what());
    }
}

bool TcpConnection::OnReceiveCompleted(const AttemptPtr& attempt, const std::error_code& error,
                                       std::size_t count) {
    KESTRUNE_PROFILE_SCOPE("TCP receive completion");
    HandlingScope scope(this, attempt);
    if (attempt->closed) {
        // Closed while this receive was outstanding: the socket is gone, so an error and nothing more.
        OnError(SocketErrorName(SocketError::OperationAborted));
        return false;
    }
    if (!error && count > 0) {
        Raise(OnReceivedEvent, std::span<const std::uint8_t>(attempt->recvArgs->bytes), 0,
              static_cast<int>(count));
        return true;
    }
    // A clean close by the peer arrives as end of stream, which is reported as "Success".
    ErrorPath(attempt, SocketErrorName(ToSocketErrorCode(error)));
    return false;
}

void TcpConnection::ErrorPath(const AttemptPtr& attempt, const std::string& error) {
    OnError(error);
    if (attempt->closed) return;  // torn down meanwhile
    state.Exchange(attempt->number, SocketState::Disconnect);
    CloseOnStrand(weak_from_this(), attempt, true);
}

void TcpConnection::Disconnect() {
    AttemptPtr attempt;
    if (const AttemptPtr* handled = HandledAttempt()) {
        attempt = *handled;
    } else {
        attempt = std::exchange(socket, nullptr);
    }
    if (!attempt) return;
    TearDown(attempt);
}

void TcpConnection::TearDown(const AttemptPtr& attempt) {
    std::optional<SocketState> before = state.Exchange(attempt->number, SocketState::Disconnect);
    bool wasConnected = before == SocketState::Connected;
    asio::dispatch(attempt->strand, [weak = weak_from_this(), attempt, wasConnected] {
        CloseOnStrand(weak, attempt, wasConnected);
    });
}

void TcpConnection::CloseOnStrand(const WeakSelf& weak, const AttemptPtr& attempt, bool raiseDisconnect) {
    if (attempt->closed) return;
    attempt->closed = true;
    std::string failure;
    std::error_code error;
    if (attempt->socket.is_open()) {
        attempt->socket.shutdown(tcp::socket::shutdown_both, error);
        if (error) failure = SocketErrorText("shutdown", error);
        attempt->socket.close(error);
        if (error && failure.empty()) failure = SocketErrorText("close", error);
    }
    // Once closed, no operation touches the buffer or the bytes of a queued send any more.
    attempt->doneWithBuffer.store(true, std::memory_order_release);
    attempt->DropSends();

    auto self = Lock(weak);
    if (!self) return;
    HandlingScope scope(self.get(), attempt);
    if (!failure.empty()) self->OnError(failure);
    if (raiseDisconnect) Raise(self->OnDisconnectEvent);
}

void TcpConnection::OnSend(Bytes bytes, int offset, int length) {
    const AttemptPtr* handled = HandledAttempt();
    AttemptPtr attempt = handled ? *handled : socket;
    if (!attempt) return;
    attempt->queuedBytes.fetch_add(static_cast<std::size_t>(length), std::memory_order_relaxed);
    asio::dispatch(attempt->strand,
                   [weak = weak_from_this(), attempt,
                    pending = Attempt::PendingSend{std::move(bytes), offset, length}]() mutable {
                       if (attempt->closed) {
                           attempt->queuedBytes.fetch_sub(static_cast<std::size_t>(pending.length),
                                                          std::memory_order_relaxed);
                           return;
                       }
                       attempt->sends.push_back(std::move(pending));
                       if (attempt->sends.size() == 1) WriteNext(weak, attempt);
                   });
}

void TcpConnection::WriteNext(const WeakSelf& weak, const AttemptPtr& attempt) {
    const Attempt::PendingSend& next = attempt->sends.front();
    try {
        // In full: a partial write followed by the next send would interleave the two.
        asio::async_write(attempt->socket, asio::buffer(next.bytes->data() + next.offset, next.length),
                          [weak, attempt](const std::error_code& error, std::size_t) {
                              if (attempt->closed) return;
                              attempt->queuedBytes.fetch_sub(
                                  static_cast<std::size_t>(attempt->sends.front().length),
                                  std::memory_order_relaxed);
                              attempt->sends.pop_front();
                              // The outcome is not reported: a broken connection shows on the receive side.
                              if (error) {
                                  attempt->DropSends();
                              } else if (!attempt->sends.empty()) {
                                  WriteNext(weak, attempt);
                              }
                          });
    } catch (const std::exception& e) {
        attempt->DropSends();
        if (auto self = Lock(weak)) self->ErrorPath(attempt, e.what());
    }
}

std::size_t TcpConnection::QueuedSendBytes() const noexcept {
    return socket ? socket->queuedBytes.load(std::memory_order_relaxed) : 0;
}

void TcpConnection::Update(float deltaTime) {
    if (state.Load() != SocketState::Connecting) return;
    // A network time-out is real time: the frame clock may be simulated (--fixed-dt) or stand still.
    if (std::chrono::steady_clock::now() - startConnectTime < timeOut) return;
    AttemptPtr attempt = socket;
    if (!attempt || !OnConnectCompleted(attempt, SocketError::TimedOut)) return;
    Disconnect();
    state.Exchange(attempt->number, SocketState::None);
}

}  // namespace Core::Net
