/*
 * Checks a first-in, first-out task queue with many pushing threads and one consuming thread. Push
 * stores an object with an Invoke method, in a slot or on the heap, and RunNext runs the oldest
 * one or returns false. Slots are grouped in segments that are reused, so loop lengths are derived
 * from kSegment to cross segment ends. Tasks append their numbers to a plain vector without a
 * lock, which works because one thread at a time runs them; the vector then shows order, loss and
 * repetition.
 */
#include "core/task_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Core::TaskQueue;

namespace {

constexpr int kSegment = static_cast<int>(TaskQueue::kSlotsPerSegment);
// Room for 8 waiting tasks: pushes wrap around the ring and wait for the consumer all the time.
using TinyQueue = Core::BasicTaskQueue<4, 2>;

// Appends its value to a list when run.
struct Append {
    std::vector<int>* out;
    int value;
    void Invoke() const { out->push_back(value); }
};

// Too large for a slot: kept on the heap.
struct BigAppend {
    std::vector<int>* out;
    int value;
    char padding[96] = {};
    void Invoke() const { out->push_back(value); }
};

// Its move may throw, so it cannot be moved into a slot after the slot is claimed.
struct ThrowingMoveAppend {
    std::vector<int>* out;
    std::string value;
    ThrowingMoveAppend(std::vector<int>* o, int v) : out(o), value(std::to_string(v)) {}
    // Moving the members does not throw in practice; noexcept(false) is what makes the queue treat
    // the type as one whose move may fail.
    ThrowingMoveAppend(ThrowingMoveAppend&& other) noexcept(false) = default;
    void Invoke() const { out->push_back(std::stoi(value)); }
};

template <typename Queue>
void RunAll(Queue& queue) {
    // False means that nothing can run right now, which includes a next task that is still being
    // stored. Tests with active producers therefore call this again until they have seen
    // everything.
    while (queue.RunNext()) {
    }
}

std::vector<int> Iota(int n) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i;
    return v;
}

TEST(TaskQueueTest, InlineAndHeapTasksRunInPushOrderAcrossSegments) {
    auto owned = std::make_unique<TaskQueue>();
    TaskQueue& queue = *owned;
    std::vector<int> ran;
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.RunNext());
    // Three full segments and 7 more tasks cross three segment ends and stop inside the fourth.
    // The switch below mixes the kinds of storage, so order must hold between them too.
    constexpr int kTasks = 3 * kSegment + 7;
    for (int i = 0; i < kTasks; ++i) {
        switch (i % 3) {
            case 0:
                queue.Push(Append{&ran, i});
                break;
            case 1:
                queue.Push(BigAppend{&ran, i});
                break;
            default:
                queue.Push(ThrowingMoveAppend{&ran, i});
                break;
        }
    }
    EXPECT_FALSE(queue.Empty());
    RunAll(queue);
    EXPECT_EQ(ran, Iota(kTasks));
    EXPECT_TRUE(queue.Empty());
    // The used-up segments are reused: another round behaves the same.
    ran.clear();
    for (int i = 0; i < kTasks; ++i)
        queue.Push(Append{&ran, i});
    RunAll(queue);
    EXPECT_EQ(ran, Iota(kTasks));
}

TEST(TaskQueueTest, QueuedTasksAreDestroyedUnrunWithTheQueue) {
    // Each waiting task holds one reference, so the use count is the number of undestroyed tasks
    // plus this one.
    auto alive = std::make_shared<int>(0);
    int runs = 0;
    struct Holds {
        std::shared_ptr<int> keep;
        int* runs;
        void Invoke() const { ++*runs; }
    };
    struct HoldsBig {
        std::shared_ptr<int> keep;
        int* runs;
        char padding[96] = {};
        void Invoke() const { ++*runs; }
    };
    {
        auto owned = std::make_unique<TaskQueue>();
        TaskQueue& queue = *owned;
        for (int i = 0; i < kSegment + 10; ++i) {
            queue.Push(Holds{alive, &runs});
            queue.Push(HoldsBig{alive, &runs});
        }
        // Stopping three short of a segment leaves a partly used segment as well as later ones for
        // the queue's destructor to clean up.
        for (int i = 0; i < kSegment - 3; ++i)
            ASSERT_TRUE(queue.RunNext());
        // A task that has run lets go of its reference at once: 2 * (kSegment + 10) pushed less
        // kSegment - 3 run leaves kSegment + 23, and alive itself makes kSegment + 24.
        EXPECT_EQ(alive.use_count(), 1 + 2 * (kSegment + 10) - (kSegment - 3));
    }
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_EQ(runs, kSegment - 3);
}

TEST(TaskQueueTest, ATaskMayPushAndRunTheQueueItself) {
    // The last task of the first segment drains the rest from inside, so the segment it was taken
    // from is given up while it still runs; a task that failed leaves the queue usable.
    auto owned = std::make_unique<TaskQueue>();
    TaskQueue& queue = *owned;
    std::vector<int> ran;
    struct Nested {
        TaskQueue* queue;
        std::vector<int>* out;
        int value;
        void Invoke() const {
            out->push_back(value);
            queue->Push(Append{out, 10000 + value});
            RunAll(*queue);
            // This reads a member after the nested drain, so the task object must stay valid until
            // Invoke returns, even when the queue has already moved past its segment.
            if (value == 1) throw std::runtime_error("after the nested run");
        }
    };
    for (int i = 0; i < 2 * kSegment; ++i) {
        if (i == kSegment - 1) {
            queue.Push(Nested{&queue, &ran, i});
        } else {
            queue.Push(Append{&ran, i});
        }
    }
    RunAll(queue);
    std::vector<int> expected = Iota(2 * kSegment);
    // The nested task is pushed behind everything already waiting, so its number comes after all 2
    // * kSegment others.
    expected.push_back(10000 + kSegment - 1);
    EXPECT_EQ(ran, expected);

    ran.clear();
    queue.Push(Nested{&queue, &ran, 1});
    queue.Push(Append{&ran, 2});
    EXPECT_THROW(queue.RunNext(), std::runtime_error);
    // The nested drain runs 2 and then 10001 before the exception leaves RunNext, so the queue is
    // already empty when the caller sees the failure.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 10001}));
    EXPECT_TRUE(queue.Empty());
}

// A task whose move into the queue blocks until released, to hold a claimed slot half filled.
struct Gate {
    // The producer counts this down once it is inside the move, and the test counts open down to
    // let it finish. Each latch serves one pass, so a Gate is good for one test.
    std::latch entered{1};
    std::latch open{1};
    std::atomic<std::thread::id> blocker;
    const char* stackMarker = nullptr;
};
struct HeldAppend {
    Gate* gate;
    std::vector<int>* out;
    int value;
    HeldAppend(Gate* g, std::vector<int>* o, int v) : gate(g), out(o), value(v) {}
    HeldAppend(HeldAppend&& other) noexcept : gate(other.gate), out(other.out), value(other.value) {
        // Only the move into the queue's own storage (not onto the producer's stack) waits.
        auto distance =
            reinterpret_cast<std::intptr_t>(this) - reinterpret_cast<std::intptr_t>(gate->stackMarker);
        // An object within 65536 bytes of the marker counts as being on the producer's stack.
        // Blocking on such a move would stop the producer before it had claimed a slot.
        bool onStack = distance > -(1 << 16) && distance < (1 << 16);
        if (std::this_thread::get_id() == gate->blocker.load() && !onStack) {
            gate->entered.count_down();
            gate->open.wait();
        }
    }
    void Invoke() const { out->push_back(value); }
};

TEST(TaskQueueTest, AHalfStoredTaskHoldsBackTheTasksBehindIt) {
    auto owned = std::make_unique<TaskQueue>();
    TaskQueue& queue = *owned;
    std::vector<int> ran;
    Gate gate;
    queue.Push(Append{&ran, 0});
    std::thread slow([&] {
        char marker;
        gate.stackMarker = &marker;
        gate.blocker = std::this_thread::get_id();
        queue.Push(HeldAppend{&gate, &ran, 1});
    });
    // From here on the slot for task 1 is claimed but not filled, so task 2 is certain to be
    // placed behind it.
    gate.entered.wait();
    std::thread fast([&] { queue.Push(Append{&ran, 2}); });
    fast.join();
    RunAll(queue);
    EXPECT_EQ(ran, (std::vector<int>{0})) << "the task pushed after the claimed slot waits for it";
    // Empty tells whether a task can run now, not whether one was pushed: two are in the queue at
    // this point.
    EXPECT_TRUE(queue.Empty());
    gate.open.count_down();
    slow.join();
    RunAll(queue);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

// Producers take turns, each push happening before the next producer's, while the consumer runs tasks
// and frees segments meanwhile.
template <typename Queue>
void CheckPushesOrderedBetweenThreadsRunInThatOrder() {
    constexpr int kProducers = 4, kTurns = 6 * kSegment;
    auto owned = std::make_unique<Queue>();
    Queue& queue = *owned;
    std::mutex m;
    std::condition_variable cv;
    int turn = 0;
    std::vector<int> ran;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (;;) {
                std::unique_lock<std::mutex> lock(m);
                // The second condition lets the waiting producers leave after the last turn;
                // without it they would sleep on and the joins would hang.
                cv.wait(lock, [&] { return turn % kProducers == p || turn >= kTurns; });
                if (turn >= kTurns) return;
                // Pushing under the mutex makes the push order equal to the turn order. In a full
                // ring the push waits with the mutex held, which cannot deadlock because the
                // consumer does not take that mutex.
                queue.Push(Append{&ran, turn});
                ++turn;
                cv.notify_all();
            }
        });
    }
    std::size_t seen = 0;
    // The consumer has to drain before joining: producers stuck on a full ring would otherwise
    // never finish. Tasks run on this thread, so it can read the vector's size without a lock.
    while (seen < static_cast<std::size_t>(kTurns)) {
        RunAll(queue);
        seen = ran.size();
    }
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(ran, Iota(kTurns));
}

TEST(TaskQueueTest, PushesOrderedBetweenThreadsRunInThatOrderWhileTheConsumerRuns) {
    CheckPushesOrderedBetweenThreadsRunInThatOrder<TaskQueue>();
    CheckPushesOrderedBetweenThreadsRunInThatOrder<TinyQueue>();
}

TEST(TaskQueueTest, APushIntoAFullRingWaitsForTheConsumerToFreeASegment) {
    TinyQueue queue;
    std::vector<int> ran;
    // Eight tasks fill both segments of four, so the ninth push finds no slot until a whole
    // segment has been used up.
    for (int i = 0; i < 8; ++i)
        queue.Push(Append{&ran, i});
    // The thread may get to its push before or after the four runs below; the order comes out the
    // same either way.
    std::thread late([&] { queue.Push(Append{&ran, 8}); });
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(queue.RunNext());  // the first segment is used up and freed
    late.join();
    RunAll(queue);
    EXPECT_EQ(ran, Iota(9));
}

// Short-lived producer threads in waves, while the consumer runs tasks and segments are reused.
template <typename Queue>
void CheckManyProducersLoseAndRepeatNothing() {
    // Two segments and 5 more per producer keep the pushes from ending neatly on a segment end.
    constexpr int kWaves = 3, kProducers = 8, kEach = 2 * kSegment + 5;
    auto owned = std::make_unique<Queue>();
    Queue& queue = *owned;
    std::vector<int> ran;
    for (int wave = 0; wave < kWaves; ++wave) {
        ran.clear();
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i) {
                    if (i % 7 == 0) {
                        // The number holds both producer and position: dividing by kEach gives p
                        // back and the remainder gives i.
                        queue.Push(BigAppend{&ran, p * kEach + i});
                    } else {
                        queue.Push(Append{&ran, p * kEach + i});
                    }
                }
            });
        }
        while (ran.size() < static_cast<std::size_t>(kProducers * kEach))
            RunAll(queue);
        for (auto& t : producers)
            t.join();
        EXPECT_TRUE(queue.Empty());
        std::vector<int> next(kProducers, 0);
        for (int value : ran) {
            int p = value / kEach;
            // next[p] is the position expected from this producer, so a lost, repeated or swapped
            // task shows up at the first wrong value. The final comparison catches tasks missing
            // at the end.
            ASSERT_EQ(value % kEach, next[p]) << "producer " << p << " out of order";
            ++next[p];
        }
        EXPECT_EQ(next, std::vector<int>(kProducers, kEach));
    }
}

TEST(TaskQueueTest, ManyProducersWhileTheConsumerRunsLoseAndRepeatNothing) {
    CheckManyProducersLoseAndRepeatNothing<TaskQueue>();
    CheckManyProducersLoseAndRepeatNothing<TinyQueue>();
}

}  // namespace
