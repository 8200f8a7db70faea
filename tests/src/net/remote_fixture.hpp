#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "core/main_thread_caller.hpp"
#include "net/remote_manager.hpp"
#include "support/runtime_fixture.hpp"
#include "tcp_test_support.hpp"

namespace NetTest {

using Core::Net::Remote;
using Core::Net::RemoteManager;
using Core::Net::RemoteState;

// Remotes against loopback servers, with frames and the main-thread dispatcher driven by the test.
class RemoteTest : public TestSupport::RuntimeTest {
  protected:
    void TearDown() override {
        for (const std::string& name : registered)
            RemoteManager::Instance()->UnRegister(name);
        Core::MainThreadCaller::Tick();
        RuntimeTest::TearDown();
    }

    std::shared_ptr<Remote> Register(const std::string& name) {
        registered.push_back(name);
        return RemoteManager::Instance()->Register(name);
    }

    // A frame: the frame tick (and so every remote's Update), then the dispatcher's drain, which stands
    // for the late phase.
    void Frame() {
        Frames();
        inLatePhase = true;
        Core::MainThreadCaller::Tick();
        inLatePhase = false;
    }

    // Runs frames until `done`, for at most a generous wall-clock time.
    template <typename F>
    bool FramesUntil(F done, std::chrono::milliseconds timeout = 10s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Records the connect results a remote gets on the main thread.
    std::shared_ptr<std::vector<int>> ResultsOf(Remote& remote) {
        auto results = std::make_shared<std::vector<int>>();
        remote.ConnectResultEvent().Add([results](int code) {
            EXPECT_TRUE(Engine::Log::IsMainThread());
            results->push_back(code);
        });
        return results;
    }

  public:
    // True while the dispatcher drains in Frame.
    static inline bool inLatePhase = false;

  protected:
    std::vector<std::string> registered;
};

}  // namespace NetTest
