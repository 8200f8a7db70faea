#include <gtest/gtest.h>

#include "remote_fixture.hpp"
#include "support/log_capture.hpp"

namespace {

using namespace NetTest;
using Core::Net::Remote;
using Core::Net::RemoteManager;
using Core::Net::RemoteState;

TEST_F(RemoteTest, RegistryReturnsTheSameRemoteUntilUnRegisterDisconnectsIt) {
    LoopbackServer server;
    auto remote = Register("registry.a");
    EXPECT_EQ(RemoteManager::Instance()->Register("registry.a"), remote);
    EXPECT_EQ(RemoteManager::Instance()->Get("registry.a"), remote);
    EXPECT_EQ(remote->Name(), "registry.a");
    EXPECT_EQ(remote->State(), RemoteState::None);

    remote->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
    Socket peer = server.Accept();
    ASSERT_TRUE(peer);

    RemoteManager::Instance()->UnRegister("registry.a");
    EXPECT_EQ(RemoteManager::Instance()->Get("registry.a"), nullptr);
    EXPECT_TRUE(WaitForEnd(*peer));                      // its connection was disconnected
    EXPECT_EQ(remote->State(), RemoteState::Connected);  // Dispose keeps the state...
    Frame();
    EXPECT_EQ(remote->State(), RemoteState::Disconnect);  // ...and the connection's end moves it

    // A name never registered: nothing happens.
    RemoteManager::Instance()->UnRegister("registry.never");
    EXPECT_EQ(RemoteManager::Instance()->Get("registry.never"), nullptr);
}

TEST_F(RemoteTest, InvalidAddressLogsAWarningAndKeepsTheState) {
    struct Case {
        std::string host;
        int port;
        std::string line;
    };
    const Case cases[] = {
        {"", 80, "Connect address error,host:,port:80"},
        {"host", 0, "Connect address error,host:host,port:0"},
    };
    auto remote = Register("invalid.address");
    for (const Case& c : cases) {
        TestSupport::LogCapture logs;
        remote->Connect(c.host, c.port);
        auto lines = logs.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message, c.line);
        EXPECT_EQ(lines[0].type, Engine::LogType::Warning);
        EXPECT_EQ(remote->State(), RemoteState::None);
    }
}

TEST_F(RemoteTest, ConnectResultsMoveTheStateOnTheMainThread) {
    auto remote = Register("results");
    auto results = ResultsOf(*remote);

    // Refused: None, as the connection, and the remote may try again.
    remote->Connect("127.0.0.1", ClosedPort());
    EXPECT_EQ(remote->State(), RemoteState::Connecting);
    ASSERT_TRUE(FramesUntil([&] { return !results->empty(); }));
    EXPECT_EQ(*results, std::vector<int>{10061});
    EXPECT_EQ(remote->State(), RemoteState::None);

    // Accepted: Connected; a second Connect while connecting is ignored, also with another host.
    LoopbackServer server;
    LoopbackServer other;
    remote->Connect("127.0.0.1", server.Port());
    remote->Connect("127.0.0.1", other.Port());
    ASSERT_TRUE(FramesUntil([&] { return results->size() == 2; }));
    EXPECT_EQ(results->back(), 0);
    EXPECT_EQ(remote->State(), RemoteState::Connected);
    Socket peer = server.Accept();
    ASSERT_TRUE(peer);
    EXPECT_EQ(other.Pending(), 0u);

    // The peer goes away: Disconnect again.
    peer->close();
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Disconnect; }));
}

// (The time-out itself takes eight seconds of real time: test_net_tcp_slow.)

TEST_F(RemoteTest, UnresolvableHostLeavesTheRemoteFreeToConnectAgain) {
    TestSupport::LogCapture logs;
    auto remote = Register("unresolvable");
    auto results = ResultsOf(*remote);
    remote->Connect("no-such-host.invalid", 80);
    EXPECT_EQ(logs.CountContaining("TryParseHost error,host:no-such-host.invalid"), 1u);
    EXPECT_EQ(remote->State(), RemoteState::Connecting);
    // No attempt was started; the remote reports it as a failed connect all the same.
    Frame();
    EXPECT_EQ(*results, std::vector<int>{11001});
    EXPECT_EQ(remote->State(), RemoteState::None);

    // A port out of range: the connection's error line, and a failed connect of its own code.
    remote->Connect("127.0.0.1", 70000);
    EXPECT_EQ(logs.CountContaining("Connect port error,host:127.0.0.1,port:70000"), 1u);
    Frame();
    EXPECT_EQ(*results, (std::vector<int>{11001, 10022}));
    EXPECT_EQ(remote->State(), RemoteState::None);

    LoopbackServer server;
    remote->Connect("127.0.0.1", server.Port());
    EXPECT_EQ(remote->State(), RemoteState::Connecting);
    ASSERT_TRUE(FramesUntil([&] { return remote->State() == RemoteState::Connected; }));
}

TEST_F(RemoteTest, DisposedRemoteIgnoresLateResultsAndHasNoTick) {
    LoopbackServer server;
    auto remote = std::make_shared<Remote>("disposed");
    remote->Initial(RemoteManager::Instance()->CreateConnection("ignored", 0));
    auto results = ResultsOf(*remote);
    remote->Connect("127.0.0.1", server.Port());
    remote->Dispose();
    // Whatever the connection reported before it was dropped is ignored on the main thread.
    Socket peer = server.Accept(2s);
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_TRUE(results->empty());
    EXPECT_EQ(remote->State(), RemoteState::Disconnect);
    {
        TestSupport::LogCapture logs;
        remote->Connect("127.0.0.1", server.Port());
        EXPECT_EQ(logs.CountContaining("Connect on a disposed remote,name:disposed"), 1u);
        EXPECT_EQ(remote->State(), RemoteState::Disconnect);
    }

    // A destroyed remote with a result still queued: the queued work finds it gone.
    auto shortLived = std::make_unique<Remote>("short-lived");
    shortLived->Initial(RemoteManager::Instance()->CreateConnection("", 0));
    shortLived->Connect("127.0.0.1", ClosedPort());
    std::this_thread::sleep_for(50ms);
    shortLived.reset();
    Frame();
}

}  // namespace
