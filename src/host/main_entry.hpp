#pragma once

#include <string>

#include "engine/component.hpp"

// The entry component that the start scene carries. Its Start brings every host service up in a fixed
// order; a failure stops the sequence, propagates (the engine logs it) and makes the run exit non-zero.
class Main : public Engine::Component {
  public:
    // The start-up sequence; Start calls it. Public so that it can be exercised on its own.
    void Startup();
    // Start-up step 13: joins OnConsoleSwitch to the console's visibility switch.
    static void TieUIRootTouchToConsole();
    // The console's switch handler: the UI root accepts touches exactly when the console is hidden.
    static void OnConsoleSwitch(bool visible);

    // Whether the start-up sequence failed, and its message (a script's error holds its traceback).
    bool StartupFailed() const noexcept { return startupFailed_; }
    const std::string& StartupError() const noexcept { return startupError_; }

  protected:
    void Start() override;
    void OnApplicationQuit() override;

  private:
    bool startupFailed_ = false;
    std::string startupError_;
};
