#include "net/completion_threads.hpp"

#include <asio/executor_work_guard.hpp>
#include <exception>
#include <thread>
#include <vector>

#include "base/log.hpp"

namespace Core::Net {

namespace {

class Pool {
  public:
    Pool() : work(asio::make_work_guard(context)) {
        for (int i = 0; i < CompletionThreads::THREAD_COUNT; ++i)
            threads.emplace_back([this] { Run(); });
    }

    // Joined at exit so that no completion runs while the process tears its statics down; handlers still
    // queued are destroyed with the context, without running.
    ~Pool() {
        work.reset();
        context.stop();
        for (std::thread& thread : threads)
            thread.join();
    }

    asio::io_context context;

  private:
    // A handler's exception is logged and the thread goes on serving the others.
    void Run() {
        for (;;) {
            try {
                context.run();
                return;
            } catch (const std::exception& e) {
                Engine::Log::UnhandledException(e, "socket completion thread");
            } catch (...) {
                Engine::Log::UnhandledUnknown("socket completion thread");
            }
        }
    }

    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> threads;
};

}  // namespace

asio::io_context& CompletionThreads::Context() {
    static Pool pool;
    return pool.context;
}

}  // namespace Core::Net
