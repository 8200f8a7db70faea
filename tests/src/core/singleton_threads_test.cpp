/*
 * Checks that threads asking for a singleton at the same moment all get one object, initialised
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "core/singleton.hpp"

namespace {

struct Raced : Core::Singleton<Raced> {
    static inline std::atomic<int> initialised{0};
    void OnInitial() override {
        // Yielding gives other threads a chance to ask while initialisation is still under way.
        std::this_thread::yield();
        ++initialised;
    }
};

TEST(SingletonThreadsTest, ConcurrentFirstRequestsGetOneInstance) {
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::vector<Raced*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes its own element, read after the joins, so no lock is needed.
            seen[i] = Raced::GetInstance();
        });
    }
    for (auto& t : threads)
        t.join();
    for (Raced* p : seen)
        EXPECT_EQ(p, seen.front());
    EXPECT_EQ(Raced::initialised.load(), 1);
}

}  // namespace
