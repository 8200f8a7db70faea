/*
 * Checks that work handed over from other threads runs on the thread that steps the runtime, in
 * the order it was queued. Call stores a delegate, with or without an argument, and a frame step
 * or a direct Tick drains the queue. The queue is shared by the tests and the tasks refer to a
 * test's local variables, so each test has to drain what it queued before it returns. The last
 * test leaves the queue alone and compares task values and their hashes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "core/frame_event_proxy.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/runtime.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

using Core::MainThreadCaller;
using Engine::Delegate;

namespace {

// The ticker is attached once per process, so every test here shares one runtime.
class Shared : public ::testing::Environment {
  public:
    void SetUp() override {
        runtime = std::make_unique<Engine::Runtime>(TestSupport::TestRuntimeOptions(dir));
        MainThreadCaller::SetupTicker();
        // The repeated call is on purpose: the first test below expects exactly one late-update
        // handler after it.
        MainThreadCaller::SetupTicker();
    }
    // The static pointer would outlive this object, so the runtime is destroyed here while dir
    // still exists.
    void TearDown() override { runtime.reset(); }
    static inline std::unique_ptr<Engine::Runtime> runtime;
    TestSupport::TempDir dir;
};
// gtest takes ownership of the environment, and registering it from a static initialiser gets
// SetUp run before the first test.
auto* const shared = ::testing::AddGlobalTestEnvironment(new Shared);

void Frame() {
    Shared::runtime->Step();
}

TEST(MainThreadCallerTest, WorkerTaskRunsOnTheMainThreadInTheLatePhase) {
    std::thread::id ranOn;
    std::atomic<bool> queued{false};
    std::thread worker([&] {
        MainThreadCaller::Call(Delegate<void()>([&] { ranOn = std::this_thread::get_id(); }));
        queued = true;
    });
    // Joining first makes sure the task is queued before the frame and that reading ranOn does not
    // race with the worker.
    worker.join();
    ASSERT_TRUE(queued);
    // A default-constructed id stands for no thread, so this shows that Call did not run the task
    // on the worker.
    EXPECT_EQ(ranOn, std::thread::id());
    Frame();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(Core::FrameEventProxy::Instance()->LateUpdateEvent().Count(), 1u)
        << "SetupTicker attaches once";
}

TEST(MainThreadCallerTest, FailingTaskIsLoggedAndLaterTasksStillRun) {
    TestSupport::LogCapture log;
    std::string order;
    MainThreadCaller::Call(Delegate<void()>([&] { order += "A"; }));
    MainThreadCaller::Call(Delegate<void()>([&] {
        order += "B";
        throw std::runtime_error("B broke");
    }));
    MainThreadCaller::Call(Delegate<void()>([&] { order += "C"; }));
    MainThreadCaller::Call(Delegate<void()>());  // empty: fails when run
    Frame();
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(log.CountContaining("MainThread Call Exception:B broke"), 1u);
    // Running the empty delegate fails like a throwing task and is logged with the same prefix, so
    // one bad entry does not end the drain.
    EXPECT_EQ(log.CountContaining("MainThread Call Exception:Object reference not set"), 1u);
}

TEST(MainThreadCallerTest, TasksQueuedByATaskRunInTheSameDrainAndDuplicatesRunTwice) {
    int runs = 0;
    Delegate<void()> same([&] { ++runs; });
    // The outer task queues "same" behind the copy pushed on the next line. One frame therefore
    // runs the outer task, the direct copy and the nested one: runs is 2 and nothing is left
    // pending.
    MainThreadCaller::Call(Delegate<void()>([&] { MainThreadCaller::Call(same); }));
    MainThreadCaller::Call(same);
    Frame();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(MainThreadCaller::HasPending());
}

TEST(MainThreadCallerTest, TypedTaskPassesItsParameter) {
    std::vector<int> codes;
    Delegate<void(int)> onError([&](int code) { codes.push_back(code); });
    std::thread worker([&] {
        MainThreadCaller::Call(onError, 10054);
        MainThreadCaller::Call(onError, 10061);
    });
    worker.join();
    Frame();
    EXPECT_EQ(codes, (std::vector<int>{10054, 10061}));
}

TEST(MainThreadCallerTest, OrderIsFifoAcrossProducers) {
    // Producers take turns in a ring; each push happens-before the next producer's push, so a queue
    // that keeps order only per producer would drain them out of order.
    constexpr int kProducers = 4, kRounds = 200;
    std::mutex m;
    std::condition_variable cv;
    int turn = 0;
    std::vector<int> drained;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int r = 0; r < kRounds; ++r) {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return turn % kProducers == p; });
                int sequence = turn;
                // The number travels as the task's argument. By the time the tasks are drained
                // turn has reached 800, so a task reading turn itself would record 800 instead of
                // its own place from 0 to 799.
                MainThreadCaller::Call(Delegate<void(int)>([&](int s) { drained.push_back(s); }), sequence);
                ++turn;
                // All producers wait on one condition variable, so waking just one could pick a
                // thread whose turn it is not and stall the ring.
                cv.notify_all();
            }
        });
    }
    for (auto& t : producers)
        t.join();
    Frame();
    ASSERT_EQ(drained.size(), static_cast<std::size_t>(kProducers * kRounds));
    for (int i = 0; i < kProducers * kRounds; ++i)
        ASSERT_EQ(drained[i], i);
}

TEST(MainThreadCallerTest, ConcurrentProducersLoseNothing) {
    constexpr int kProducers = 8, kEach = 2000;
    std::atomic<int> ran{0};
    std::vector<std::vector<int>> perProducer(kProducers);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                MainThreadCaller::Call(Delegate<void(int)>([&, p](int v) {
                                           // Tasks run inside Tick on the test's thread, so the
                                           // vectors need no lock. The index p is copied because
                                           // the producer thread may have ended before its task
                                           // runs.
                                           perProducer[p].push_back(v);
                                           ++ran;
                                       }),
                                       i);
            }
        });
    }
    // Drain while producers are still pushing.
    while (ran.load() < kProducers * kEach)
        MainThreadCaller::Tick();
    for (auto& t : producers)
        t.join();
    // Only the order within one producer is checked, since nothing orders the pushes of different
    // producers here.
    for (const auto& seq : perProducer) {
        ASSERT_EQ(seq.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seq[i], i);
    }
}

TEST(ActionTaskTest, EqualityAndHash) {
    using Task = MainThreadCaller::ActionTask;
    Delegate<void()> d([] {});
    EXPECT_EQ(Task{d}, Task{d});
    // Delegates made from two separate lambdas differ even though both do nothing.
    EXPECT_FALSE(Task{d} == Task{Delegate<void()>([] {})});
    EXPECT_EQ(Task{}.Hash(), 0u);
    EXPECT_EQ(Task{d}.Hash(), d.Hash() * 397);

    using IntTask = Core::ActionTask<int>;
    Delegate<void(int)> h([](int) {});
    EXPECT_EQ((IntTask{h, 3}), (IntTask{h, 3}));
    EXPECT_FALSE((IntTask{h, 3}) == (IntTask{h, 4}));
    // The argument's hash is mixed in by XOR after the multiplication, so a task without a
    // delegate and with a null argument comes to 0, as checked below.
    EXPECT_EQ((IntTask{h, 3}).Hash(), (h.Hash() * 397) ^ std::hash<int>()(3));
    using PtrTask = Core::ActionTask<const char*>;
    EXPECT_EQ((PtrTask{{}, nullptr}).Hash(), 0u);
}

}  // namespace
