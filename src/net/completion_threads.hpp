#pragma once

#include <asio/io_context.hpp>

namespace Core::Net {

// The socket facility's completion threads: one io_context, run by a small pool of threads from the
// first use until the process ends. Every asynchronous socket operation of the host completes here.
class CompletionThreads {
  public:
    static constexpr int THREAD_COUNT = 2;

    // The io_context; its threads start on the first call.
    static asio::io_context& Context();
};

}  // namespace Core::Net
