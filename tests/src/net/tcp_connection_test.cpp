/*
 * Tests a TCP connection against real loopback sockets: connecting, sending, receiving, closing,
 * and being destroyed in the middle of these. The connection raises its events on completion
 * threads, so an event log attached before Connect collects them and the tests wait on snapshots
 * of it instead of reading results straight after a call. A typical test connects, takes the
 * accepted socket as `peer`, acts on one end and checks the other end, the events and the state.
 * The fixture supplies one connection; tests that need several build a fresh pair each time.
 */
#include <gtest/gtest.h>

#include <asio/ip/tcp.hpp>
#include <thread>

#include "engine/time.hpp"
#include "net/socket_error.hpp"
#include "net/tcp_connection.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "tcp_test_support.hpp"

namespace {

using namespace NetTest;
using Core::Net::SocketState;
using Core::Net::TcpConnection;
using Snapshot = EventLog::Snapshot;

class TcpConnectionTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        connection = std::make_shared<TcpConnection>();
        // Attached before a test can call Connect, so the first event cannot be missed.
        events = EventLog::AttachTo(*connection);
    }

    // Connects to `server` and takes the accepted end.
    Socket ConnectTo(LoopbackServer& server, const std::string& host = "127.0.0.1") {
        // The wait ends on any result, a failure too, and the socket returned may be empty, so
        // callers assert it before use.
        connection->Connect(host, server.Port());
        EXPECT_TRUE(events->WaitUntil([](const Snapshot& s) { return !s.connectCodes.empty(); }));
        return server.Accept();
    }

    std::shared_ptr<TcpConnection> connection;
    std::shared_ptr<EventLog> events;
};

// A fresh connection with its events recorded, connected to `server`, and the server's end of it.
struct Connected {
    // The member order matters: the log attaches to `tcp`, which must have been created by then.
    std::shared_ptr<TcpConnection> tcp = std::make_shared<TcpConnection>();
    std::shared_ptr<EventLog> log = EventLog::AttachTo(*tcp);
    Socket peer;

    Connected(LoopbackServer& server, const std::string& host = "127.0.0.1") {
        tcp->Connect(host, server.Port());
        // Without a connect result `peer` stays empty. A constructor cannot use the ASSERT macros,
        // so the tests check `peer` themselves.
        if (log->WaitUntil([](const Snapshot& s) { return !s.connectCodes.empty(); })) peer = server.Accept();
    }
};

// Whether "localhost" gives the IPv4 or the IPv6 address first depends on the machine, and the
// server has to listen on the one the connection will try. Resolving throws if the name is
// unknown.
asio::ip::address FirstAddressOfLocalhost() {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    return resolver.resolve("localhost", "").begin()->endpoint().address();
}

TEST_F(TcpConnectionTest, ConnectsByAddressLiteralAndByName) {
    struct Case {
        std::string host;
        asio::ip::address listenOn;
    };
    const Case cases[] = {
        {"127.0.0.1", asio::ip::address_v4::loopback()},
        {"::1", asio::ip::address_v6::loopback()},
        {"localhost", FirstAddressOfLocalhost()},  // the first address the resolver gives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        LoopbackServer server(c.listenOn);
        Connected pair(server, c.host);
        // Bound by reference, so these names are the pair's own members and not copies.
        auto& [tcp, log, peer] = pair;
        ASSERT_TRUE(peer);
        EXPECT_EQ(log->Get().connectCodes, std::vector<int>{0});
        // The result comes straight from a completion thread; nothing here hands it over to the
        // main thread.
        EXPECT_FALSE(log->Get().connectOnMainThread[0]);
        EXPECT_EQ(tcp->State(), SocketState::Connected);

        // Both directions work, and the client's sockets have no-delay on: small sends go out at once.
        EXPECT_TRUE(tcp->Send(Bytes("ping")));
        EXPECT_EQ(ReadExactly(*peer, 4), Bytes("ping"));
        WriteAll(*peer, Bytes("pong"));
        ASSERT_TRUE(log->WaitUntil([](const Snapshot& s) { return s.received.size() == 4; }));
        EXPECT_EQ(log->Get().received, Bytes("pong"));
        tcp->Disconnect();
    }
}

TEST_F(TcpConnectionTest, ConnectWhileConnectingOrConnectedStartsNothing) {
    LoopbackServer server;
    connection->Connect("127.0.0.1", server.Port());
    connection->Connect("127.0.0.1", server.Port());  // Connecting
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return !s.connectCodes.empty(); }));
    connection->Connect("127.0.0.1", server.Port());  // Connected
    Socket peer = server.Accept();
    ASSERT_TRUE(peer);
    // A marker sent after the extra calls has arrived, so a second connect would have been accepted.
    ASSERT_TRUE(connection->Send(Bytes("m")));
    EXPECT_EQ(ReadExactly(*peer, 1), Bytes("m"));
    EXPECT_EQ(server.Pending(), 0u);
    // The two ignored calls must not raise a connect result of their own either.
    EXPECT_EQ(events->Get().connectCodes.size(), 1u);
}

TEST_F(TcpConnectionTest, RefusedConnectReportsTheCodeOnACompletionThreadAndAllowsAnotherAttempt) {
    int port = ClosedPort();
    // True only means that the attempt was started; the refusal follows as an event.
    EXPECT_TRUE(connection->Connect("127.0.0.1", port));
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return !s.connectCodes.empty(); }));
    Snapshot refused = events->Get();
    EXPECT_EQ(refused.connectCodes, std::vector<int>{10061});
    EXPECT_FALSE(refused.connectOnMainThread[0]);
    // Nothing was ever connected, so the state goes back to None rather than Disconnect, and
    // neither an error nor a disconnect is raised.
    EXPECT_EQ(connection->State(), SocketState::None);
    EXPECT_TRUE(refused.errors.empty());
    EXPECT_EQ(refused.disconnects, 0);

    LoopbackServer server;
    connection->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.connectCodes.size() == 2; }));
    EXPECT_EQ(events->Get().connectCodes[1], 0);
    EXPECT_EQ(connection->State(), SocketState::Connected);
}

TEST_F(TcpConnectionTest, LargeSendFromPeerArrivesInOrderInChunksOfTheBufferSize) {
    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    std::vector<std::uint8_t> sent = Pattern(5000);
    WriteAll(*peer, sent);
    // Uses "at least", so that surplus bytes end the wait and then fail the comparison below.
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.received.size() >= 5000; }));
    Snapshot got = events->Get();
    EXPECT_EQ(got.received, sent);
    for (std::size_t i = 0; i < got.chunkCounts.size(); ++i) {
        EXPECT_LE(got.chunkCounts[i], TcpConnection::MAX_BUFF_SIZE);
        EXPECT_GT(got.chunkCounts[i], 0);
        // Each chunk starts at the front of its buffer.
        EXPECT_EQ(got.offsets[i], 0);
    }
    // With only two chunks, one of them would have to hold 2500 bytes or more.
    EXPECT_GE(got.chunkCounts.size(), 3u);
}

TEST_F(TcpConnectionTest, ManySendsArriveWholeAndInOrder) {
    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    // Large sends to a peer that is not reading yet fill the socket buffers, so writes go out in parts.
    std::vector<std::uint8_t> expected;
    // 16 blocks of 256 KiB make 4 MiB. Block i is filled with the value i, so swapped or
    // interleaved blocks show up in the comparison.
    for (int i = 0; i < 16; ++i) {
        std::vector<std::uint8_t> block(256 * 1024, static_cast<std::uint8_t>(i));
        // Copied before the block is moved into Send.
        expected.insert(expected.end(), block.begin(), block.end());
        ASSERT_TRUE(connection->Send(std::move(block)));
    }
    // The peer starts reading only now, after all the sends have been queued.
    EXPECT_EQ(ReadExactly(*peer, expected.size()), expected);
}

TEST_F(TcpConnectionTest, PeerCloseReportsSuccessThenDisconnect) {
    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    peer->close();
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.disconnects > 0; }));
    Snapshot got = events->Get();
    // An orderly close still raises an error event, with the text "Success", and the disconnect
    // must come after it.
    EXPECT_EQ(got.errors, std::vector<std::string>{"Success"});
    EXPECT_EQ(got.order, (std::vector<std::string>{"connect", "error", "disconnect"}));
    EXPECT_EQ(connection->State(), SocketState::Disconnect);
    // The state has left Connected, so Send refuses at once instead of queueing.
    EXPECT_FALSE(connection->Send(Bytes("late")));
}

TEST_F(TcpConnectionTest, PeerResetReportsConnectionReset) {
    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    Reset(*peer);
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.disconnects > 0; }));
    Snapshot got = events->Get();
    ASSERT_FALSE(got.errors.empty());
    // Only the first error is fixed, since a list with further entries is accepted; the disconnect
    // has to be raised exactly once.
    EXPECT_EQ(got.errors[0], "ConnectionReset");
    EXPECT_EQ(got.disconnects, 1);
    EXPECT_EQ(connection->State(), SocketState::Disconnect);
}

TEST_F(TcpConnectionTest, SendIsRefusedWhenEmptyOrNotConnected) {
    EXPECT_FALSE(connection->Send(Bytes("early")));
    EXPECT_FALSE(connection->Send(TcpConnection::Bytes()));
    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    // Empty data is refused even on a live connection, whether it is passed as a vector or through
    // a shared pointer.
    EXPECT_FALSE(connection->Send(std::vector<std::uint8_t>()));
    EXPECT_FALSE(connection->Send(std::make_shared<const std::vector<std::uint8_t>>()));
    // Nothing of the refused sends reached the peer: the first byte there is the one sent now.
    ASSERT_TRUE(connection->Send(Bytes("x")));
    EXPECT_EQ(ReadExactly(*peer, 1), Bytes("x"));
}

TEST_F(TcpConnectionTest, DisconnectClosesTheConnectionOnceAndWithoutASocketDoesNothing) {
    // Before any Connect there is no socket to close, so the state stays None and no event is
    // raised.
    connection->Disconnect();
    EXPECT_EQ(connection->State(), SocketState::None);

    LoopbackServer server;
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    connection->Disconnect();
    EXPECT_EQ(connection->State(), SocketState::Disconnect);
    EXPECT_TRUE(WaitForEnd(*peer));
    // The receive that was outstanding ends with an error and, the socket being gone, nothing more.
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.disconnects == 1 && !s.errors.empty(); }));
    // A repeated call must not raise a second disconnect, which the count below checks.
    connection->Disconnect();
    Snapshot got = events->Get();
    EXPECT_EQ(got.errors, std::vector<std::string>{"OperationAborted"});
    EXPECT_EQ(got.disconnects, 1);
}

TEST_F(TcpConnectionTest, SendAndDisconnectWorkFromInsideTheEvents) {
    LoopbackServer server;
    // The handler is stored in the event log; a strong reference there would keep the connection
    // alive for as long as the log.
    std::weak_ptr<TcpConnection> weak = connection;
    // Set before connecting, so the handler is in place before a completion thread can call it.
    events->onReceived = [weak] {
        if (auto self = weak.lock()) {
            self->Send(Bytes("reply"));
            // Called right after Send from within the receive event: the reply must still reach
            // the peer in full before the connection ends.
            self->Disconnect();
        }
    };
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    WriteAll(*peer, Bytes("hello"));
    EXPECT_EQ(ReadExactly(*peer, 5), Bytes("reply"));
    EXPECT_TRUE(WaitForEnd(*peer));
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.disconnects == 1; }));
    EXPECT_EQ(connection->State(), SocketState::Disconnect);
}

TEST_F(TcpConnectionTest, ThrowingSubscriberIsLoggedAndReceivingGoesOn) {
    TestSupport::LogCapture logs;
    LoopbackServer server;
    events->onReceived = [] { throw std::runtime_error("subscriber failed"); };
    Socket peer = ConnectTo(server);
    ASSERT_TRUE(peer);
    WriteAll(*peer, Bytes("one"));
    // Waiting for the first 3 bytes before sending more keeps the two messages in separate
    // receives. Sent together they could arrive as one chunk and cause just one throw.
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.received.size() == 3; }));
    WriteAll(*peer, Bytes("two"));
    ASSERT_TRUE(events->WaitUntil([](const Snapshot& s) { return s.received.size() == 6; }));
    // Both throws are logged, the second just after its bytes were recorded.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (logs.CountContaining("subscriber failed") < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(logs.CountContaining("subscriber failed"), 2u);
}

TEST_F(TcpConnectionTest, UnresolvableHostLogsTheErrorLineAndNothingElse) {
    TestSupport::LogCapture logs;
    // The name is resolved within the call, so this failure is returned at once and raises no
    // event, unlike a refused connect.
    EXPECT_FALSE(connection->Connect("no-such-host.invalid", 80));
    EXPECT_EQ(connection->State(), SocketState::None);
    auto lines = logs.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, Engine::LogType::Error);
    // A search limited to position 0 is a test for a prefix. The resolver's own text follows it
    // and differs between systems, so the next check only asks that it is not empty.
    EXPECT_EQ(lines[0].message.rfind("TryParseHost error,host:no-such-host.invalid,errorMsg:", 0), 0u)
        << lines[0].message;
    EXPECT_GT(lines[0].message.size(),
              std::string("TryParseHost error,host:no-such-host.invalid,errorMsg:").size());
    EXPECT_TRUE(events->Get().order.empty());
}

TEST_F(TcpConnectionTest, OutOfRangePortIsRejected) {
    TestSupport::LogCapture logs;
    // 65616 cut down to 16 bits would be 80, a valid port, so the range has to be checked before
    // any narrowing.
    EXPECT_FALSE(connection->Connect("127.0.0.1", 65536 + 80));
    EXPECT_EQ(connection->State(), SocketState::None);
    EXPECT_EQ(logs.CountContaining("Connect port error,host:127.0.0.1,port:65616"), 1u);
}

TEST_F(TcpConnectionTest, ConnectRequiresSharedOwnership) {
    // Outstanding operations need shared ownership to hold on to the connection, so a connection
    // on the stack throws before it starts one.
    TcpConnection unowned;
    EXPECT_THROW(unowned.Connect("127.0.0.1", 1), Engine::InvalidOperationException);
}

// The connect time-out is real time: 20 simulated seconds (1000 frames of 0.02 s) that pass in far less
// real time leave an unanswered connect still waiting. (The time-out itself: test_net_tcp_slow.)
TEST_F(TcpConnectionTest, SimulatedTimeDoesNotTimeAConnectOut) {
    // A port that leaves the connect unanswered, so the attempt stays pending.
    Blackhole blackhole;
    const auto started = std::chrono::steady_clock::now();
    connection->Connect("127.0.0.1", blackhole.Port());
    for (int frame = 0; frame < 1000; ++frame) {
        Frames();
        // The connection is given the simulated step each frame, so a time-out that added these up
        // would have fired long before the loop ends.
        connection->Update(Engine::Time::DeltaTime());
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(Engine::Time::UnscaledTime(), 20.0f);
    // On a slow machine the loop may itself take 8 real seconds; the connect may then rightly have
    // timed out, so the checks are skipped.
    if (elapsed < std::chrono::seconds(8)) {  // the connection's TIME_OUT
        EXPECT_TRUE(events->Get().connectCodes.empty());
        EXPECT_EQ(connection->State(), SocketState::Connecting);
    }
    connection->Disconnect();
}

// The peer's reset and the local Disconnect both end the connection, and either may come first.
// The 100 rounds give both orders a chance; in each, only one of the two may raise the event.
TEST_F(TcpConnectionTest, DisconnectRacingAPeerResetRaisesDisconnectOnce) {
    LoopbackServer server;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        Connected pair(server);
        auto& [tcp, log, peer] = pair;
        ASSERT_TRUE(peer);
        std::thread resetter([&] { Reset(*pair.peer); });
        tcp->Disconnect();
        // Joined before the round ends, because the thread uses the pair's socket.
        resetter.join();
        // Both the receive's end and the close have run once an error and a disconnect are in.
        ASSERT_TRUE(
            log->WaitUntil([](const Snapshot& s) { return s.disconnects >= 1 && !s.errors.empty(); }));
        // Leaves time for a wrong second disconnect to arrive before the count is read.
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(log->Get().disconnects, 1);
        EXPECT_EQ(tcp->State(), SocketState::Disconnect);
    }
}

// Has no checks on the outcome of the destruction itself: the test passes when every round runs
// through without a crash or a hang.
TEST_F(TcpConnectionTest, DestroyingWithOperationsOutstandingIsSafe) {
    LoopbackServer server;
    Blackhole blackhole;
    for (int round = 0; round < 20; ++round) {
        // Connecting.
        {
            // The test's only reference goes at the end of this block, while the connect is still
            // waiting.
            auto tcp = std::make_shared<TcpConnection>();
            EventLog::AttachTo(*tcp);
            tcp->Connect("127.0.0.1", blackhole.Port());
        }
        // Receiving from a peer that keeps sending, with a large send queued that the peer never reads.
        Connected pair(server);
        auto& [tcp, log, peer] = pair;
        ASSERT_TRUE(peer);
        // Non-blocking, so the writes below return with what fits instead of stalling the test
        // when the buffers are full.
        peer->non_blocking(true);
        std::vector<std::uint8_t> burst = Pattern(64 * 1024);
        std::error_code ignored;
        peer->write_some(asio::buffer(burst), ignored);
        // 8 MiB is meant to be more than the socket buffers take, so part of it is still waiting
        // to be sent when the connection is released.
        tcp->Send(Pattern(8 * 1024 * 1024));
        // Bytes have arrived, so the receive loop is known to be running before the connection is
        // let go.
        ASSERT_TRUE(log->WaitUntil([](const Snapshot& s) { return !s.received.empty(); }));
        // Gives up the pair's own reference with both a receive and a send outstanding.
        tcp.reset();
        // More data arrives while the connection is going away; the peer may find it closed
        // already, so the error is not looked at.
        peer->write_some(asio::buffer(burst), ignored);
    }
}

}  // namespace
