// Received-byte throughput of TcpConnection against a plain Asio read loop with the same 2048-byte buffer,
// and connect-and-close cycles, each against its baseline in the same run; the counters give the ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/runtime.hpp"
#include "net/completion_threads.hpp"
#include "net/tcp_connection.hpp"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// 64 MiB, the count both receivers wait for. Sender writes it as exactly 64 chunks of 1 MiB, so a
// changed size should stay a multiple of the chunk.
constexpr std::size_t kTransfer = 64u * 1024 * 1024;

Engine::RuntimeOptions QuietRuntime() {
    Engine::RuntimeOptions options;
    options.fixedDeltaTime = 0.02;
    auto dir = std::filesystem::temp_directory_path() / "kestrune-bench-tcp";
    options.persistentDataDir = dir / "data";
    options.temporaryCacheDir = dir / "cache";
    options.logToStderr = false;
    options.logToFile = false;
    return options;
}

// Counts down to zero from any thread; the waiter wakes when it gets there.
class Latch {
  public:
    // Arm the latch before starting whatever counts it down: a count that comes while `left` is
    // still 0 is lost, and a Reset after it would leave Wait blocked.
    void Reset(std::size_t value) {
        std::lock_guard lock(mutex);
        left = value;
    }
    void CountDown(std::size_t n) {
        std::lock_guard lock(mutex);
        // Clamped because `left` is unsigned: with 100 left, a count of 2048 gives 0 instead of
        // wrapping round. Notifying with the mutex held keeps the waiter from returning, and
        // destroying the latch, while notify_all is still running.
        left = n >= left ? 0 : left - n;
        if (left == 0) done.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return left == 0; });
    }

  private:
    std::mutex mutex;
    std::condition_variable done;
    std::size_t left = 0;
};

// A loopback sender: accepts one connection and writes kTransfer bytes into it when asked.
class Sender {
  public:
    // Port 0 lets the system pick a free port, which Port() reports. The acceptor listens from
    // here on, so a client may connect before the accept thread has reached accept().
    Sender() : acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), chunk(1024 * 1024, 0x5a) {}
    unsigned short Port() const { return acceptor.local_endpoint().port(); }

    // Accepts on a thread of its own; Send then streams and closes.
    void AcceptAsync() {
        // One thread member serves both phases, so JoinAccept has to come before SendAll:
        // assigning to a std::thread that is still joinable terminates the program. The join also
        // hands `peer` over to the sending phase.
        thread = std::thread([this] {
            peer = std::make_unique<tcp::socket>(io);
            acceptor.accept(*peer);
        });
    }
    void JoinAccept() { thread.join(); }
    void SendAll() {
        thread = std::thread([this] {
            for (std::size_t sent = 0; sent < kTransfer; sent += chunk.size())
                asio::write(*peer, asio::buffer(chunk));
        });
    }
    void Finish() {
        thread.join();
        peer.reset();
    }

  private:
    asio::io_context io;
    tcp::acceptor acceptor;
    std::vector<std::uint8_t> chunk;
    std::unique_ptr<tcp::socket> peer;
    std::thread thread;
};

// The baselines: a read loop on the same completion threads and the same buffer size; `drain` also
// takes whatever the socket has ready without waiting after each completion, as a receive path tuned
// for bulk data would. The last count-down is the handler's last touch of the reader: the timing
// thread closes and destroys it as soon as the latch opens.
template <bool drain>
struct LoopReader {
    explicit LoopReader(Latch& latch) : socket(Core::Net::CompletionThreads::Context()), latch(latch) {}
    void Read() {
        socket.async_read_some(asio::buffer(buffer), [this](const std::error_code& error, std::size_t n) {
            if (error) return;
            std::error_code ec;
            // The byte bound ends the drain once the whole transfer is in, and the check of
            // `available` keeps read_some from blocking. Reads overwrite the same buffer, since
            // the bytes are counted and not kept.
            while (drain && received + n < kTransfer && socket.available(ec) > 0 && !ec) {
                n += socket.read_some(asio::buffer(buffer), ec);
                if (ec) break;
            }
            received += n;
            Latch& done = latch;
            // The next read starts before this handler's bytes are counted, so its completion may
            // meanwhile run on another thread. The latch still cannot open until these `n` bytes
            // are counted as well, which keeps the reader alive for both handlers.
            if (received < kTransfer) Read();
            done.CountDown(n);
        });
    }
    tcp::socket socket;
    Latch& latch;
    std::size_t received = 0;
    std::array<std::uint8_t, 2048> buffer{};
};
using PlainReader = LoopReader<false>;
using DrainingReader = LoopReader<true>;

template <typename Reader>
double TimePlainTransfer() {
    Sender sender;
    Latch latch;
    latch.Reset(kTransfer);
    Reader reader(latch);
    sender.AcceptAsync();
    reader.socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), sender.Port()));
    reader.socket.set_option(tcp::no_delay(true));
    sender.JoinAccept();
    // The first read is pending before the clock starts; no data can arrive yet, as SendAll comes
    // later.
    reader.Read();
    auto start = Clock::now();
    sender.SendAll();
    latch.Wait();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sender.Finish();
    std::promise<void> closed;
    // Closes the socket on its own executor. The lambda holds `reader` and `closed` by reference,
    // so the function waits for it to run before either is destroyed.
    asio::post(reader.socket.get_executor(), [&] {
        reader.socket.close();
        closed.set_value();
    });
    closed.get_future().wait();
    return seconds;
}

// Times the same span as TimePlainTransfer, from SendAll to the last byte counted, with connecting
// and closing left out. The callbacks are set before Connect so that no event is missed, and they
// refer to latches on this stack frame.
double TimeConnectionTransfer() {
    Sender sender;
    Latch connected, received;
    connected.Reset(1);
    received.Reset(kTransfer);
    auto connection = std::make_shared<Core::Net::TcpConnection>();
    connection->OnConnectEvent = [&](int) { connected.CountDown(1); };
    connection->OnReceivedEvent = [&](std::span<const std::uint8_t>, int, int count) {
        received.CountDown(static_cast<std::size_t>(count));
    };
    sender.AcceptAsync();
    connection->Connect("127.0.0.1", sender.Port());
    connected.Wait();
    // The connect event may come before accept() has returned on the other side, so the join is
    // still needed before SendAll uses `peer`.
    sender.JoinAccept();
    auto start = Clock::now();
    sender.SendAll();
    received.Wait();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sender.Finish();
    connection->Disconnect();
    return seconds;
}

void BM_ReceiveThroughput(benchmark::State& state) {
    Engine::Runtime runtime(QuietRuntime());
    double plain = 0, connection = 0;
    bool plainFirst = true;
    double draining = 0;
    for (auto _ : state) {
        // Alternating the order spreads any drift of the machine over both.
        if (plainFirst) plain += TimePlainTransfer<PlainReader>();
        // The order is plain, connection, draining in one round and connection, plain, draining in
        // the next. Only this time becomes the iteration time; the others feed the counters.
        double seconds = TimeConnectionTransfer();
        if (!plainFirst) plain += TimePlainTransfer<PlainReader>();
        draining += TimePlainTransfer<DrainingReader>();
        plainFirst = !plainFirst;
        connection += seconds;
        state.SetIterationTime(seconds);
    }
    double mb = static_cast<double>(kTransfer) * state.iterations() / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<int64_t>(kTransfer) * state.iterations());
    state.counters["TcpConnection_MBps"] = mb / connection;
    state.counters["plainAsio_MBps"] = mb / plain;
    // Both sums cover the same number of bytes, so 0.09 s for plain Asio against 0.10 s for the
    // connection gives 0.9.
    state.counters["ratio"] = plain / connection;  // goal: at least 0.9
    state.counters["drainingAsio_MBps"] = mb / draining;
    state.counters["ratio_draining"] = draining / connection;
}
BENCHMARK(BM_ReceiveThroughput)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Connect-and-close cycles against a listener that accepts and drops.
class Acceptor {
  public:
    Acceptor() : acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        // An accept has to be pending before run() starts, or run() would find no work and return
        // at once.
        Next();
        thread = std::thread([this] { io.run(); });
    }
    ~Acceptor() {
        io.stop();
        thread.join();
    }
    unsigned short Port() const { return acceptor.local_endpoint().port(); }

  private:
    void Next() {
        // The accepted socket is an unnamed parameter, so it closes when the handler returns.
        // Calling Next again keeps run() supplied with work.
        acceptor.async_accept([this](const std::error_code& error, tcp::socket) {
            if (!error) Next();
        });
    }
    asio::io_context io;
    tcp::acceptor acceptor;
    std::thread thread;
};

void BM_ConnectClose(benchmark::State& state) {
    Engine::Runtime runtime(QuietRuntime());
    Acceptor acceptor;
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), acceptor.Port());
    auto connection = std::make_shared<Core::Net::TcpConnection>();
    Latch latch;
    connection->OnConnectEvent = [&](int) { latch.CountDown(1); };
    double plain = 0, ours = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            tcp::socket socket(Core::Net::CompletionThreads::Context());
            latch.Reset(1);
            socket.async_connect(endpoint, [&](const std::error_code&) { latch.CountDown(1); });
            latch.Wait();
            std::error_code ignored;
            // The listener may have dropped its end already; the error-code overloads keep that
            // from throwing in the middle of a cycle.
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
        auto middle = Clock::now();
        latch.Reset(1);
        // One TcpConnection is reused for all cycles, while the baseline builds a new socket in
        // each and pays for it within its own time.
        connection->Connect("127.0.0.1", acceptor.Port());
        latch.Wait();
        connection->Disconnect();
        auto end = Clock::now();
        plain += std::chrono::duration<double>(middle - start).count();
        double seconds = std::chrono::duration<double>(end - middle).count();
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["TcpConnection_cycles_per_s"] = state.iterations() / ours;
    state.counters["plainAsio_cycles_per_s"] = state.iterations() / plain;
    state.counters["ratio"] = plain / ours;
}
BENCHMARK(BM_ConnectClose)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
