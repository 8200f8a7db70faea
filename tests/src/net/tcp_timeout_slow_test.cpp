#include <gtest/gtest.h>

#include <chrono>

#include "base/log.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "net/remote_manager.hpp"
#include "net/tcp_connection.hpp"
#include "support/runtime_fixture.hpp"
#include "tcp_test_support.hpp"

namespace {

using namespace NetTest;

// Real time, whatever the frame clock does: the game clock stands still (time scale 0) and the simulated
// one races (one second a frame), yet the time-out comes after TIME_OUT seconds of real time. The aborted
// connect's late result belongs to the attempt that timed out and is dropped; a new attempt connects.
// A remote's time-out reaches its main-thread handler as 10060 in the same eight seconds.
TEST(TcpConnectionSlowTest, TimeOutFollowsARealClock) {
    {
        TestSupport::TempDir dir;
        Engine::RuntimeOptions options = TestSupport::TestRuntimeOptions(dir, 1.0);
        Engine::Runtime runtime(options);
        Engine::Time::TimeScale(0);

        Blackhole blackhole, remoteBlackhole;
        auto connection = std::make_shared<Core::Net::TcpConnection>();
        auto events = EventLog::AttachTo(*connection);
        auto remote = Core::Net::RemoteManager::Instance()->Register("slow-timeout");
        std::vector<int> remoteResults;
        remote->ConnectResultEvent().Add([&](int code) {
            EXPECT_TRUE(Engine::Log::IsMainThread());
            remoteResults.push_back(code);
        });
        auto started = std::chrono::steady_clock::now();
        connection->Connect("127.0.0.1", blackhole.Port());
        remote->Connect("127.0.0.1", remoteBlackhole.Port());
        while ((events->Get().connectCodes.empty() || remoteResults.empty()) &&
               std::chrono::steady_clock::now() - started < 30s) {
            runtime.Step();
            Core::MainThreadCaller::Tick();
            connection->Update(Engine::Time::DeltaTime());
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(remoteResults, std::vector<int>{10060});
        EXPECT_EQ(remote->State(), Core::Net::RemoteState::None);
        Core::Net::RemoteManager::Instance()->UnRegister("slow-timeout");
        Core::MainThreadCaller::Tick();
        ASSERT_EQ(events->Get().connectCodes, std::vector<int>{10060});
        EXPECT_TRUE(events->Get().connectOnMainThread[0]);
        EXPECT_GE(std::chrono::steady_clock::now() - started, 8s);
        EXPECT_EQ(Engine::Time::TimeSinceStart(), 0.0f);
        EXPECT_EQ(connection->State(), Core::Net::SocketState::None);
        EXPECT_EQ(events->Get().disconnects, 0);

        LoopbackServer server;
        connection->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(
            events->WaitUntil([](const EventLog::Snapshot& s) { return s.connectCodes.size() >= 2; }));
        EXPECT_EQ(events->Get().connectCodes, (std::vector<int>{10060, 0}));
        EXPECT_EQ(connection->State(), Core::Net::SocketState::Connected);
    }
}

}  // namespace
