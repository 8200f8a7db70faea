#include <gtest/gtest.h>

#include <chrono>

#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "net/tcp_connection.hpp"
#include "support/runtime_fixture.hpp"
#include "tcp_test_support.hpp"

namespace {

using namespace NetTest;

// Real time: the runtime has no simulated delta, and the game clock stands still.
TEST(TcpConnectionSlowTest, TimeOutFollowsTheUnscaledClockInRealTime) {
    TestSupport::TempDir dir;
    Engine::RuntimeOptions options = TestSupport::TestRuntimeOptions(dir);
    options.fixedDeltaTime.reset();
    Engine::Runtime runtime(options);
    Engine::Time::TimeScale(0);

    Blackhole blackhole;
    auto connection = std::make_shared<Core::Net::TcpConnection>();
    auto events = EventLog::AttachTo(*connection);
    auto started = std::chrono::steady_clock::now();
    float unscaledAtStart = Engine::Time::UnscaledTime();
    connection->Connect("127.0.0.1", blackhole.Port());
    while (events->Get().connectCodes.empty() && std::chrono::steady_clock::now() - started < 30s) {
        runtime.Step();
        connection->Update(Engine::Time::DeltaTime());
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(events->Get().connectCodes, std::vector<int>{10060});
    EXPECT_GE(Engine::Time::UnscaledTime() - unscaledAtStart, 8.0f);
    EXPECT_EQ(Engine::Time::TimeSinceStart(), 0.0f);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 8s);
    EXPECT_EQ(connection->State(), Core::Net::SocketState::None);
}

}  // namespace
