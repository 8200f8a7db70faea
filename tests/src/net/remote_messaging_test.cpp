// Messages through remotes: framing, callbacks in order on the main thread, reconnects and the bounds,
// against peers on loopback.
#include <gtest/gtest.h>

#include <asio/write.hpp>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "net/tcp_connection.hpp"
#include "remote_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/sanitized.hpp"

namespace {

using namespace NetTest;
using asio::ip::tcp;

// Everything a remote's callbacks receive, in order; every callback must run on the main thread in the
// late phase.
struct Recorder {
    std::vector<std::string> order;  // "connect <code>", "receive", "error <text>", "disconnect"
    std::vector<std::string> messages;
    std::string bytes;  // every message, joined
    std::vector<int> codes;
    std::vector<std::string> errors;
    int disconnects = 0;
    // Counted instead of asserted inside the callback, so a test checks once at its end that this
    // is still 0.
    int outOfPhase = 0;

    void Attach(Remote& remote) {
        remote.OnConnect = [this](int code) {
            Check();
            codes.push_back(code);
            order.push_back("connect " + std::to_string(code));
        };
        remote.OnReceive = [this](const std::string& data) {
            Check();
            messages.push_back(data);
            bytes += data;
            // A run of messages adds a single "receive", so a test can compare the whole order
            // exactly without knowing how many pieces the data came in.
            if (order.empty() || order.back() != "receive") order.push_back("receive");
        };
        remote.OnError = [this](const std::string& error) {
            Check();
            errors.push_back(error);
            order.push_back("error " + error);
        };
        remote.OnDisconnect = [this] {
            Check();
            ++disconnects;
            order.push_back("disconnect");
        };
    }
    // The flag is set by Frame only around the dispatcher's drain, so a callback run straight from
    // the frame tick counts as out of phase even though it is on the main thread.
    void Check() {
        if (!Engine::Log::IsMainThread() || !RemoteTest::inLatePhase) ++outOfPhase;
    }
};

// The content depends only on index and size, so a test can rebuild any message to compare it. The
// j / 256 term shifts each block of 256 bytes, which would otherwise repeat: for index 1, byte 0
// is 31 and byte 256 is (31 + 1792 + 1) & 0xff = 32.
std::string Message(std::size_t index, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t j = 0; j < size; ++j)
        bytes[j] = static_cast<char>((index * 31 + j * 7 + j / 256) & 0xff);
    return bytes;
}

// Builds a frame by hand, high byte first, so the peer's bytes don't depend on the remote's own
// encoder. 300 bytes under u16be get the prefix 01 2c. Any other kind, "raw" among them, leaves
// the data without a prefix.
std::string Prefixed(const std::string& kind, const std::string& data) {
    std::string out;
    const std::size_t n = data.size();
    if (kind == "u16be") out = {static_cast<char>(n >> 8), static_cast<char>(n)};
    if (kind == "u32be")
        out = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
               static_cast<char>(n)};
    return out + data;
}

// The error is dropped: this runs on the peer's thread, where an exception from the throwing
// overload would end the process.
void Write(tcp::socket& socket, const std::string& bytes) {
    std::error_code error;
    asio::write(socket, asio::buffer(bytes), error);
}

// The process's peak resident size, in bytes.
std::size_t PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel gives the value in kB. stoull skips the leading blanks and stops at the unit,
        // so "VmHWM: 5120 kB" becomes 5242880.
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    // Without such a line both readings of a test are 0, and so is their difference.
    return 0;
}

// Sends and receives at the same time: the echoes are drained by the same frames that carry on the
// sending, so neither direction has to hold the whole stream.
TEST_F(RemoteTest, MessagesArriveWholeAndInOrderUnderEveryFraming) {
    struct Case {
        std::string kind;
        std::size_t largest;
    };
    // A u16be prefix can announce at most 65535 bytes, one less than the largest message used for
    // the other two.
    const Case cases[] = {{"raw", 65536}, {"u16be", 65535}, {"u32be", 65536}};
    constexpr std::size_t kMessages = 10000;
    // Mostly small messages, every 500th one as large as the framing allows.
    auto sizeOf = [](std::size_t i, std::size_t largest) {
        // The 1 + keeps every size above zero, since a raw connection refuses empty sends. Message
        // 14 has 1 + 518 % 512 = 7 bytes, message 499 the largest size.
        return i % 500 == 499 ? largest : 1 + (i * 37) % 512;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LoopbackServer server;
        Peer peer(server, [](tcp::socket& s, const Peer& p) { EchoUntilEnd(s, p); });
        // Each case needs a name of its own, because the registry hands back the existing remote
        // for a name still registered.
        auto remote = Register("order." + c.kind);
        remote->SetFraming(c.kind);
        Recorder record;
        record.Attach(*remote);
        remote->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));

        std::string sent;
        std::size_t next = 0;
        ASSERT_TRUE(FramesUntil(
            [&] {
                // The condition itself does the sending. next lives outside it, so a refused
                // message is neither counted nor added to sent and is tried again after the next
                // frame.
                for (; next < kMessages; ++next) {
                    std::string message = Message(next, sizeOf(next, c.largest));
                    if (!remote->Send(message)) break;  // past the send bound: the next frame goes on
                    sent += message;
                }
                // Bytes are compared, not messages, because raw data may arrive cut or joined at
                // any point.
                return next == kMessages && record.bytes.size() == sent.size();
            },
            30s));
        // EXPECT_TRUE on the comparison keeps megabytes of binary data out of a failure's output,
        // which EXPECT_EQ would print.
        EXPECT_TRUE(record.bytes == sent) << "the echoed bytes differ";
        // Only a prefix keeps message boundaries, so raw is checked by its joined bytes alone.
        if (c.kind != "raw") {
            ASSERT_EQ(record.messages.size(), kMessages);
            for (std::size_t i = 0; i < kMessages; ++i) {
                if (record.messages[i] != Message(i, sizeOf(i, c.largest))) FAIL() << "message " << i;
            }
        }
        EXPECT_EQ(record.outOfPhase, 0);
    }
}

// The peer echoes with a write size of 1, so the prefixes are split as well as the bodies and the
// remote has to keep a partial prefix between reads.
TEST_F(RemoteTest, MessagesSplitIntoSingleBytesAreJoined) {
    for (const std::string kind : {"u16be", "u32be"}) {
        SCOPED_TRACE(kind);
        LoopbackServer server;
        Peer peer(server, [](tcp::socket& s, const Peer& p) { EchoUntilEnd(s, p, 1); });
        auto remote = Register("split." + kind);
        remote->SetFraming(kind);
        Recorder record;
        record.Attach(*remote);
        remote->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
        std::vector<std::string> sent;
        for (std::size_t i = 0; i < 60; ++i) {
            // Sizes run 0, 13, 26 and so on, wrapping below 90: message 7 has 91 % 90 = 1 byte.
            sent.push_back(Message(i, (i * 13) % 90));  // empty ones among them
            ASSERT_TRUE(remote->Send(sent.back()));
        }
        // With >= a surplus message also ends the wait, and the comparison below then fails on it.
        ASSERT_TRUE(FramesUntil([&] { return record.messages.size() >= sent.size(); }));
        EXPECT_EQ(record.messages, sent);
    }
}

TEST_F(RemoteTest, PeerThatClosesIsReportedAndTheRemoteConnectsAgain) {
    LoopbackServer server;
    Peer peer(
        server,
        [](tcp::socket& s, const Peer& p) {
            // Served() goes up only after the serve function returns, so it is 0 throughout the
            // first connection and 1 throughout the second.
            if (p.Served() == 0) {
                // The four bytes of the u32be prefix and the five of "hello", echoed unchanged as
                // one complete frame before the close.
                std::vector<std::uint8_t> hello = ReadExactly(s, 4 + 5);
                Write(s, std::string(hello.begin(), hello.end()));
                s.close();
            } else {
                EchoUntilEnd(s, p);
            }
        },
        2);
    auto remote = Register("closing");
    remote->SetFraming("u32be");
    Recorder record;
    record.Attach(*remote);
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    EXPECT_TRUE(remote->Send("hello"));
    ASSERT_TRUE(FramesUntil([&] { return record.disconnects == 1; }));
    // An orderly close by the peer is also reported through OnError, with the text "Success",
    // after the data that came before it and ahead of OnDisconnect.
    EXPECT_EQ(record.order,
              (std::vector<std::string>{"connect 0", "receive", "error Success", "disconnect"}));
    EXPECT_EQ(record.messages, std::vector<std::string>{"hello"});
    EXPECT_EQ(remote->State(), RemoteState::Disconnect);
    EXPECT_FALSE(remote->Send("lost")) << "nothing is sent on a connection that ended";

    // The same remote, connected again.
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    EXPECT_TRUE(remote->Send("again"));
    ASSERT_TRUE(FramesUntil([&] { return record.messages.size() == 2; }));
    EXPECT_EQ(record.messages.back(), "again");
    // One result for each Connect: the end of the first connection adds no code of its own.
    EXPECT_EQ(record.codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(record.outOfPhase, 0);
}

// The remote is built by hand instead of through the registry, so that it can be given a
// connection with a short time-out. TearDown doesn't know it, hence the Dispose at the end.
TEST_F(RemoteTest, RefusedAndTimedOutConnectsLeaveTheRemoteFreeToConnect) {
    auto remote = std::make_shared<Remote>("failing");
    auto connection = std::make_shared<Core::Net::TcpConnection>();
    connection->ConnectTimeOut(200ms);
    remote->Initial(connection);
    Recorder record;
    record.Attach(*remote);

    remote->Connect("127.0.0.1", ClosedPort());
    ASSERT_TRUE(FramesUntil([&] { return record.codes.size() == 1; }));
    EXPECT_EQ(record.codes[0], 10061);
    // A failed connect goes back to None, not to Disconnect, and OnDisconnect isn't called, as the
    // count of 0 at the end shows.
    EXPECT_EQ(remote->State(), RemoteState::None);

    Blackhole blackhole;
    remote->Connect("127.0.0.1", blackhole.Port());
    // Connect sets this state before it returns; the result itself needs a frame to arrive.
    EXPECT_EQ(remote->State(), RemoteState::Connecting);
    ASSERT_TRUE(FramesUntil([&] { return record.codes.size() == 2; }));
    EXPECT_EQ(record.codes[1], 10060);
    EXPECT_EQ(remote->State(), RemoteState::None);

    LoopbackServer server;
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return record.codes.size() == 3; }));
    EXPECT_EQ(record.codes[2], 0);
    EXPECT_EQ(remote->State(), RemoteState::Connected);
    EXPECT_EQ(record.disconnects, 0);
    EXPECT_EQ(record.outOfPhase, 0);
    remote->Dispose();
}

TEST_F(RemoteTest, OversizedMessageEndsTheConnectionWithOneErrorLine) {
    struct Case {
        std::string kind;
        std::optional<std::int64_t> maxMessage;
        std::string prefix;
        std::string line;
    };
    // The prefixes are raw bytes: four times ff is 4294967295, and 00 c8 is 200, over the limit of
    // 100 set for that case. The explicit length 2 is needed because the string starts with a zero
    // byte, which would otherwise end it. Without a maximum given, the limit reported is 1048576.
    const Case cases[] = {
        {"u32be", std::nullopt, std::string(4, '\xff'),
         "Remote oversized.u32be: the peer announced a message of 4294967295 bytes, over the limit of "
         "1048576"},
        {"u16be", 100, std::string("\x00\xc8", 2),
         "Remote oversized.u16be: the peer announced a message of 200 bytes, over the limit of 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LoopbackServer server;
        // Set on the peer's thread and read here. It is declared before the peer, whose destructor
        // joins that thread, so it outlives the last write.
        std::atomic<bool> ended{false};
        // A whole message first, then only the prefix of the oversized one: the error may not wait for
        // its bytes.
        Peer peer(server, [&](tcp::socket& s, const Peer&) {
            Write(s, Prefixed(c.kind, "fine") + c.prefix);
            ended = WaitForEnd(s);
        });
        auto remote = Register("oversized." + c.kind);
        remote->SetFraming(c.kind, c.maxMessage);
        Recorder record;
        record.Attach(*remote);
        TestSupport::LogCapture logs;
        remote->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(FramesUntil([&] { return record.disconnects == 1; }));
        ASSERT_EQ(record.errors.size(), 1u);
        // Searching backwards from position 0 matches only at the start, so the error may go on
        // after the expected text.
        EXPECT_EQ(record.errors[0].rfind(c.line, 0), 0u) << record.errors[0];
        EXPECT_EQ(record.order, (std::vector<std::string>{"connect 0", "receive", "error " + record.errors[0],
                                                          "disconnect"}));
        // Counts error lines of any text, so a second error worded differently fails the test too.
        std::size_t errorLines = 0;
        for (const auto& line : logs.Lines())
            errorLines += line.type == Engine::LogType::Error;
        EXPECT_EQ(errorLines, 1u);
        EXPECT_EQ(logs.CountContaining(c.line), 1u);
        EXPECT_EQ(remote->State(), RemoteState::Disconnect);
        // The disconnect reaches the test before the peer's thread may have seen its socket end,
        // so this is waited for and not checked at once.
        ASSERT_TRUE(FramesUntil([&] { return ended.load(); })) << "the peer saw the connection end";
    }
}

// The peer writes up to 100 MiB while the game handles messages slowly, so received data piles up.
// The bound of 8388608 bytes corresponds to 256 message bodies of 32 KiB.
TEST_F(RemoteTest, FloodPastTheReceiveBoundDisconnectsWithoutGrowing) {
    constexpr std::size_t kMessage = 32 * 1024;
    constexpr std::size_t kFlood = 100u << 20;
    LoopbackServer server;
    std::atomic<std::size_t> written{0};
    Peer peer(server, [&](tcp::socket& s, const Peer& p) {
        const std::string frame = Prefixed("u32be", Message(1, kMessage));
        std::error_code error;
        // The disconnect makes a write fail, which ends the loop. Should the bound not take
        // effect, the loop still stops at kFlood and the check on written fails.
        while (!error && !p.Stopping() && written < kFlood) {
            asio::write(s, asio::buffer(frame), error);
            written += frame.size();
        }
    });
    auto remote = Register("flood");
    remote->SetFraming("u32be");
    Recorder record;
    record.Attach(*remote);
    // A game that takes its time over every message.
    int frame = 0;
    std::map<int, int> perFrame;
    // This replaces the recorder's callback, so the messages aren't stored and don't add to the
    // peak measured below.
    remote->OnReceive = [&](const std::string& data) {
        EXPECT_EQ(data.size(), kMessage);
        ++perFrame[frame];
        std::this_thread::sleep_for(200us);
    };
    // The peak never falls, so the later difference shows only growth beyond what the process had
    // already reached.
    const std::size_t peakBefore = PeakResident();
    TestSupport::LogCapture logs;
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil(
        [&] {
            // The condition is evaluated once before each Frame, so every frame's messages are
            // counted under a number of their own.
            ++frame;
            return record.disconnects == 1;
        },
        60s));
    ASSERT_EQ(record.errors.size(), 1u);
    EXPECT_EQ(record.errors[0],
              "Remote flood: more than 8388608 bytes received and not yet handled (setting "
              "remoteMaxPendingBytes); disconnected");
    EXPECT_EQ(logs.CountContaining("remoteMaxPendingBytes"), 1u);
    EXPECT_LT(written.load(), kFlood) << "the peer was stopped by the disconnect";
    // A sanitizer's shadow memory and quarantine grow resident memory by themselves: there the bound on
    // waiting data is shown by the disconnect alone.
    if (!TestSupport::kSanitized) {
        EXPECT_LT(PeakResident() - peakBefore, std::size_t{64} << 20);
    }
    // Delivery stops after its budget of a frame: at most 4 ms of 200 µs messages, and one more.
    int most = 0;
    for (const auto& [f, count] : perFrame)
        most = std::max(most, count);
    // 4 ms / 200 µs = 20, plus the one that crosses the budget. A sleep lasts at least as long as
    // asked, so a slow machine can only lower the count.
    EXPECT_LE(most, 21);
    EXPECT_GT(perFrame.size(), 5u) << "the waiting messages were spread over frames";
}

// While the peer doesn't read, the system's socket buffers fill up first and then the connection's
// own queue, until Send refuses.
TEST_F(RemoteTest, SendsPastTheSendBoundAreRefusedUntilThePeerReads) {
    LoopbackServer server;
    std::atomic<bool> read{false};
    Peer peer(server, [&](tcp::socket& s, const Peer& p) {
        // Stopping is checked too, or a failed assertion before read is set would leave the peer's
        // destructor joining forever.
        while (!read && !p.Stopping())
            std::this_thread::sleep_for(1ms);
        EchoUntilEnd(s, p);
    });
    // Built by hand to keep hold of the connection, whose QueuedSendBytes is checked below.
    auto remote = std::make_shared<Remote>("send.bound");
    auto connection = std::make_shared<Core::Net::TcpConnection>();
    remote->Initial(connection);
    remote->SetFraming("u32be");
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    const std::string block(64 * 1024, 'x');
    std::size_t accepted = 0;
    // The limit of 256 MiB ends the loop even if no send is refused.
    while (accepted < (std::size_t{256} << 20) && remote->Send(block))
        accepted += block.size();
    EXPECT_LT(accepted, std::size_t{256} << 20) << "Send refused once the bound was reached";
    EXPECT_GT(accepted, std::size_t{4} << 20);
    // accepted may be larger than this, as it also counts bytes already passed on to the system.
    EXPECT_LE(connection->QueuedSendBytes(), std::size_t{8} << 20);
    read = true;
    // Each refused try is followed by a frame, until the peer has read enough for a block to be
    // accepted.
    EXPECT_TRUE(FramesUntil([&] { return remote->Send(block); })) << "accepted again once written";
    remote->Dispose();
}

TEST_F(RemoteTest, ACallbackMayDisposeOrDestroyItsRemote) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disposed");
        LoopbackServer server;
        Peer peer(server, [](tcp::socket& s, const Peer&) {
            // All five go out in one write, so more messages can already be waiting when the first
            // callback drops the remote.
            std::string five;
            for (int i = 0; i < 5; ++i)
                five += Prefixed("u32be", "message " + std::to_string(i));
            Write(s, five);
            WaitForEnd(s);
        });
        const std::string name = destroy ? "self.destroyed" : "self.disposed";
        std::weak_ptr<Remote> weak;
        int received = 0, others = 0;
        {
            // This pointer ends with the block, leaving the registry as the owner, so UnRegister
            // inside the callback really destroys the remote.
            auto remote = Register(name);
            weak = remote;
            remote->SetFraming("u32be");
            // The callback holds a plain pointer: a shared one stored in the remote's own callback
            // would keep the remote alive and weak would not expire.
            remote->OnReceive = [&, raw = remote.get()](const std::string&) {
                ++received;
                if (destroy) {
                    RemoteManager::Instance()->UnRegister(name);  // the last owner: gone on return
                } else {
                    raw->Dispose();
                }
            };
            remote->OnError = [&](const std::string&) { ++others; };
            remote->OnDisconnect = [&] { ++others; };
            remote->Connect("127.0.0.1", server.Port());
        }
        ASSERT_TRUE(FramesUntil([&] { return received > 0; }));
        // Further frames give the other four messages and the connection's end a chance to be
        // delivered wrongly.
        for (int frame = 0; frame < 10; ++frame)
            Frame();
        EXPECT_EQ(received, 1) << "nothing is delivered after Dispose";
        EXPECT_EQ(others, 0);
        if (destroy) {
            EXPECT_TRUE(weak.expired());
        } else {
            ASSERT_FALSE(weak.expired());
            EXPECT_EQ(weak.lock()->State(), RemoteState::Disconnect);
        }
    }
}

TEST_F(RemoteTest, SendAndSetFramingRules) {
    LoopbackServer server;
    // Filled on the peer's thread and read only after Served() reaches 1, which happens once the
    // serve function has returned.
    std::vector<std::uint8_t> got;
    Peer peer(
        server,
        [&](tcp::socket& s, const Peer& p) {
            if (p.Served() == 0) {
                // An empty message is its four prefix bytes alone; "abc" adds four and three more.
                // Returning then drops the socket, which gives the Disconnect waited for below.
                got = ReadExactly(s, 4 + 4 + 3);
            } else {
                EchoUntilEnd(s, p);
            }
        },
        3);
    auto remote = Register("rules");
    EXPECT_FALSE(remote->Send("early")) << "not connected";
    EXPECT_THROW(remote->SetFraming("json"), std::invalid_argument);
    EXPECT_THROW(remote->SetFraming("u32be", -1), std::invalid_argument);
    EXPECT_THROW(remote->SetFraming("u32be", 8 << 20), std::invalid_argument) << "over the receive bound";
    EXPECT_EQ(remote->NextFraming().kind, Core::Net::Framing::Kind::Raw) << "a refused framing is not kept";

    remote->SetFraming("u32be");
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    {
        TestSupport::LogCapture logs;
        // The call is accepted while connected, but the running connection keeps u32be, as the
        // bytes in got prove.
        remote->SetFraming("u16be");
        EXPECT_EQ(logs.CountContaining("SetFraming while connected applies from the next Connect,name:rules"),
                  1u);
    }
    // Still u32be: an empty message is a prefix of its own.
    EXPECT_TRUE(remote->Send(""));
    EXPECT_TRUE(remote->Send("abc"));
    ASSERT_TRUE(FramesUntil([&] { return peer.Served() == 1; }));
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'}));

    // The next connection is u16be: a message its prefix cannot announce is refused with a warning.
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Disconnect; }));
    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    {
        TestSupport::LogCapture logs;
        // 65535 is the largest number two bytes hold. The refusal costs only this message: the
        // next send on the same connection is accepted.
        EXPECT_FALSE(remote->Send(std::string(65536, 'x')));
        EXPECT_EQ(logs.CountContaining(
                      "Send error,name:rules: a message of 65536 bytes does not fit a u16be prefix"),
                  1u);
        EXPECT_TRUE(remote->Send(std::string(65535, 'x')));
    }

    // Raw: the connection's rule, no empty sends.
    auto raw = Register("rules.raw");
    // The peer is still echoing on the second connection, but the server's own thread accepts this
    // one, so it can reach Connected without being served.
    raw->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return raw->State() == RemoteState::Connected; }));
    EXPECT_FALSE(raw->Send(""));
    EXPECT_TRUE(raw->Send("x"));
}

}  // namespace
