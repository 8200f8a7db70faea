#include "platform/web/frames.hpp"

#include <thread>

namespace WebTest {

bool StepUntil(Engine::Runtime& runtime, const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.Step();
        // Headless frames are not paced; leave the CPU to the servers.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace WebTest
