#include <gtest/gtest.h>

#include "core/main_thread_caller.hpp"
#include "engine/log.hpp"
#include "net/remote_manager.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "tcp_test_support.hpp"

namespace {

using namespace NetTest;
using Core::Net::Remote;
using Core::Net::RemoteManager;
using Core::Net::RemoteState;

// Remotes against loopback servers, with frames and the main-thread dispatcher driven by the test.
class RemoteTest : public TestSupport::RuntimeTest {
  protected:
    void TearDown() override {
        for (const std::string& name : registered)
            RemoteManager::Instance()->UnRegister(name);
        Core::MainThreadCaller::Tick();
        RuntimeTest::TearDown();
    }

    std::shared_ptr<Remote> Register(const std::string& name) {
        registered.push_back(name);
        return RemoteManager::Instance()->Register(name);
    }

    // A frame: the frame tick (and so every remote's Update), then the dispatcher's drain.
    void Frame() {
        Frames();
        Core::MainThreadCaller::Tick();
    }

    // Runs frames until `done`, for at most a generous wall-clock time.
    template <typename F>
    bool FramesUntil(F done, std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Records the connect results a remote gets on the main thread.
    std::shared_ptr<std::vector<int>> ResultsOf(Remote& remote) {
        auto results = std::make_shared<std::vector<int>>();
        remote.ConnectResultEvent().Add([results](int code) {
            EXPECT_TRUE(Engine::Log::IsMainThread());
            results->push_back(code);
        });
        return results;
    }

    std::vector<std::string> registered;
};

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
    EXPECT_EQ(remote->State(), RemoteState::Connected);  // Dispose keeps the state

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

    // Refused: Disconnect, and the remote may try again.
    remote->Connect("127.0.0.1", ClosedPort());
    EXPECT_EQ(remote->State(), RemoteState::Connecting);
    ASSERT_TRUE(FramesUntil([&] { return !results->empty(); }));
    EXPECT_EQ(*results, std::vector<int>{10061});
    EXPECT_EQ(remote->State(), RemoteState::Disconnect);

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
    remote->Connect("no-such-host.invalid", 80);
    EXPECT_EQ(logs.CountContaining("TryParseHost error,host:no-such-host.invalid"), 1u);
    EXPECT_EQ(remote->State(), RemoteState::Disconnect);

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
    EXPECT_EQ(remote->State(), RemoteState::Connecting);

    // A destroyed remote with a result still queued: the queued work finds it gone.
    auto shortLived = std::make_unique<Remote>("short-lived");
    shortLived->Initial(RemoteManager::Instance()->CreateConnection("", 0));
    shortLived->Connect("127.0.0.1", ClosedPort());
    std::this_thread::sleep_for(50ms);
    shortLived.reset();
    Frame();
}

}  // namespace
