/*
 * Makes MainThreadCaller the default way to post, wrapping each task in the delegate it takes.
 */
#include "console/remote/main_thread_bridge.hpp"

#include "core/main_thread_caller.hpp"

namespace Core::Log::Remote {

MainThreadBridge::MainThreadBridge()
    : post_([](std::function<void()> task) {
          MainThreadCaller::Call(Engine::Delegate<void()>(std::move(task)));
      }) {}

}  // namespace Core::Log::Remote
