#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Sdk {

// The thread on which a stand-in SDK calls its listeners back, as a phone SDK calls from threads of its
// own. Tasks run in order of their due time (then of posting). Stop() cancels what has not run and
// joins; the next Post starts the thread again.
class CallbackThread {
  public:
    CallbackThread() = default;
    ~CallbackThread() { Stop(); }
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Any thread.
    void Post(std::function<void()> task, std::chrono::duration<double> delay = {});
    // Posts `task` to run now and waits until it has run (or was dropped by Stop). Not from the callback
    // thread itself.
    void PostAndWait(std::function<void()> task);
    // Not from the callback thread itself.
    void Stop();

  private:
    void Loop(unsigned generation);

    using Clock = std::chrono::steady_clock;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
    unsigned generation_ = 0;
    std::thread thread_;
};

}  // namespace Sdk
