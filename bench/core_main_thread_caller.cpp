// Hand-off throughput of MainThreadCaller against a mutex-guarded deque, with 1, 4 and 8 producers and
// the main thread draining meanwhile; and the cost of an idle frame and an idle Tick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "core/main_thread_caller.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "host/main_entry.hpp"
#include "support/ratio_main.hpp"

namespace {

// Measures how fast tasks pushed by producer threads get run by one draining thread, for three
// queues, and then what a frame and a tick cost with nothing queued. Round drives each queue the
// same way: the producers push a delegate to Work, the calling thread drains, and the shared
// counter ran tells when the round is over. Since ran is global and reset for each round, two
// rounds must not overlap. The benchmark names given in main have to follow the registrations,
// including their argument and time suffixes.
constexpr int kTasksPerRound = 80000;
std::atomic<int> ran{0};
void Work() {
    ran.fetch_add(1, std::memory_order_relaxed);
}

// The baseline: the obvious locked queue.
class LockedQueue {
  public:
    void Call(Engine::Delegate<void()> d) {
        std::lock_guard<std::mutex> lock(m_);
        q_.push_back(std::move(d));
    }
    void Drain() {
        for (;;) {
            Engine::Delegate<void()> d;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (q_.empty()) return;
                d = std::move(q_.front());
                q_.pop_front();
            }
            // The lock is already released here, so producers can push while a task runs, and a
            // task may push to this queue without deadlocking on m_.
            d();
        }
    }

  private:
    std::mutex m_;
    std::deque<Engine::Delegate<void()>> q_;
};

// The fast reference: Vyukov's bounded queue, preallocated, with the delegates stored in its cells.
class PreallocatedVyukovQueue {
  public:
    // Capacity must be a power of two, because position & mask_ stands in for a modulo. Cell i
    // starts with sequence i, which marks it free for position i.
    explicit PreallocatedVyukovQueue(std::size_t capacity) : cells_(capacity), mask_(capacity - 1) {
        for (std::size_t i = 0; i < capacity; ++i)
            cells_[i].sequence.store(i, std::memory_order_relaxed);
    }
    void Call(const Engine::Delegate<void()>& d) {
        std::size_t position = enqueue_.load(std::memory_order_relaxed);
        Cell* cell;
        for (;;) {
            cell = &cells_[position & mask_];
            // The sequence says whose turn the cell is. With 131072 cells, cell 5 holds 5 while
            // free for position 5, 6 once its task is stored, and 131077 after draining, which
            // frees it for the next lap.
            std::size_t sequence = cell->sequence.load(std::memory_order_acquire);
            auto difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
            if (difference == 0) {
                // A failed exchange puts the current counter into position, so the loop retries
                // with a newer cell. Relaxed order is enough because the cell's sequence, not this
                // counter, publishes the task.
                if (enqueue_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) break;
            } else {
                position = enqueue_.load(std::memory_order_relaxed);  // full (never here) or overtaken
            }
        }
        cell->task = d;
        // Must follow the task's assignment: this release pairs with the acquire in Drain, which
        // may read the task as soon as it sees position + 1.
        cell->sequence.store(position + 1, std::memory_order_release);
    }
    void Drain() {
        for (;;) {
            Cell& cell = cells_[dequeue_ & mask_];
            if (cell.sequence.load(std::memory_order_acquire) != dequeue_ + 1) return;
            // The task is moved out before the cell is handed back, since a producer may overwrite
            // it right after the store below.
            Engine::Delegate<void()> task = std::move(cell.task);
            cell.sequence.store(dequeue_ + mask_ + 1, std::memory_order_release);
            ++dequeue_;
            task();
        }
    }

  private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        Engine::Delegate<void()> task;
    };
    std::vector<Cell> cells_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> enqueue_{0};
    // Not atomic, so only one thread may call Drain. The alignment keeps it off the cache line of
    // enqueue_, which the producers contend for.
    alignas(64) std::size_t dequeue_ = 0;
};

template <typename Push, typename Drain>
void Round(int producers, Push push, Drain drain) {
    ran.store(0);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // The threads use push, producers and other locals by reference, so they have to be joined
        // before Round returns.
        threads.emplace_back([&] {
            Engine::Delegate<void()> task(&Work);
            for (int i = 0; i < kTasksPerRound / producers; ++i)
                push(task);
        });
    }
    // Rounded down to what the producers really push: 8 producers give 10000 each and 80000 in
    // all, but 3 would give 79998, and waiting for 80000 would never end.
    int expected = kTasksPerRound / producers * producers;
    while (ran.load(std::memory_order_relaxed) < expected)
        drain();
    for (auto& t : threads)
        t.join();
}

void BM_MainThreadCaller(benchmark::State& state) {
    int producers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Round(
            producers, [](const Engine::Delegate<void()>& d) { Core::MainThreadCaller::Call(d); },
            [] { Core::MainThreadCaller::Tick(); });
    }
    state.SetItemsProcessed(state.iterations() * kTasksPerRound);
}

void BM_MutexDeque(benchmark::State& state) {
    int producers = static_cast<int>(state.range(0));
    LockedQueue queue;
    for (auto _ : state) {
        Round(
            producers, [&](const Engine::Delegate<void()>& d) { queue.Call(d); }, [&] { queue.Drain(); });
    }
    state.SetItemsProcessed(state.iterations() * kTasksPerRound);
}

void BM_PreallocatedVyukov(benchmark::State& state) {
    int producers = static_cast<int>(state.range(0));
    // 131072 cells exceed the 80000 tasks of a round, so the queue cannot fill even if nothing is
    // drained until the end.
    PreallocatedVyukovQueue queue(1 << 17);
    for (auto _ : state) {
        Round(
            producers, [&](const Engine::Delegate<void()>& d) { queue.Call(d); }, [&] { queue.Drain(); });
    }
    state.SetItemsProcessed(state.iterations() * kTasksPerRound);
}

// Wall time is used because much of the work happens on producer threads, which the main thread's
// CPU time would leave out. It also adds the "/real_time" suffix that main's names carry.
BENCHMARK(BM_MainThreadCaller)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreallocatedVyukov)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutexDeque)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One headless runtime with Main started: the frame-event proxy and the dispatcher's tick are attached.
Engine::Runtime& IdleRuntime() {
    // Built on the first call and kept until the process exits. BM_IdleFrame calls this before its
    // loop, so the set-up and the first step are not timed.
    static std::unique_ptr<Engine::Runtime> runtime = [] {
        Engine::RuntimeOptions options;
        options.fixedDeltaTime = 0.016;
        options.logToStderr = false;
        options.logToFile = false;
        options.persistentDataDir = std::filesystem::temp_directory_path() / "kestrune-bench";
        auto r = std::make_unique<Engine::Runtime>(options);
        Engine::Node::Create("Main")->AddComponent<Main>();
        r->Step();
        return r;
    }();
    return *runtime;
}

void BM_IdleFrame(benchmark::State& state) {
    Engine::Runtime& runtime = IdleRuntime();
    for (auto _ : state)
        runtime.Step();
}
BENCHMARK(BM_IdleFrame);

void BM_IdleTick(benchmark::State& state) {
    for (auto _ : state)
        Core::MainThreadCaller::Tick();
}
BENCHMARK(BM_IdleTick);

std::atomic<std::ptrdiff_t> someCount{0};
void BM_AtomicCountRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(someCount.load(std::memory_order_relaxed));
}
BENCHMARK(BM_AtomicCountRead);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {
            {"hand-off, 1 producer", "BM_MainThreadCaller/1/real_time", "BM_MutexDeque/1/real_time"},
            {"hand-off, 4 producers", "BM_MainThreadCaller/4/real_time", "BM_MutexDeque/4/real_time"},
            {"hand-off, 8 producers", "BM_MainThreadCaller/8/real_time", "BM_MutexDeque/8/real_time"},
            {"hand-off, 8 producers, against a preallocated Vyukov queue", "BM_MainThreadCaller/8/real_time",
             "BM_PreallocatedVyukov/8/real_time"},
            {"idle Tick against one atomic read", "BM_IdleTick", "BM_AtomicCountRead"},
        });
}
