#include "sdk/callback_thread.hpp"

#include <future>
#include <memory>

#include "base/log.hpp"

namespace Sdk {

void CallbackThread::Post(std::function<void()> task, std::chrono::duration<double> delay) {
    std::lock_guard lock(mutex_);
    tasks_.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay), std::move(task));
    // The generation is read under the lock, so a Stop right after this makes the new loop end
    // without running a task.
    if (!thread_.joinable()) thread_ = std::thread([this, generation = generation_] { Loop(generation); });
    wake_.notify_one();
}

void CallbackThread::PostAndWait(std::function<void()> task) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Post([task = std::move(task), done] {
        struct Signal {
            std::shared_ptr<std::promise<void>> done;
            // Signalling from a destructor releases the waiter even when the task throws; the
            // exception still reaches Loop's handlers.
            ~Signal() { done->set_value(); }
        } signal{done};
        task();
    });
    // Also returns when Stop drops the task: the promise is then broken.
    finished.wait();
}

void CallbackThread::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        ++generation_;  // the running loop ends; a later Post starts a new one
        tasks_.clear();
        thread = std::move(thread_);
        wake_.notify_one();
    }
    // Joined with the mutex released: Loop needs it to see the new generation, so joining under
    // the lock would deadlock.
    if (thread.joinable()) thread.join();
}

void CallbackThread::Loop(unsigned generation) {
    std::unique_lock lock(mutex_);
    while (generation == generation_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto due = tasks_.begin()->first;
        if (Clock::now() < due) {
            // A Post or Stop cuts this wait short, and the loop then looks again at the generation
            // and the earliest task.
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Engine::Log::UnhandledException(e, "SDK callback thread");
        } catch (...) {
            Engine::Log::UnhandledUnknown("SDK callback thread");
        }
        lock.lock();
    }
}

}  // namespace Sdk
