#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "console/ui/console_view.hpp"
#include "engine/runtime.hpp"
#include "support/temp_dir.hpp"
#include "window/headless_backend.hpp"

namespace ConsoleTest {

// A headless runtime with the repository's built-in resources (the console's sprites) and a screen
// of `width` x `height` pixels; Build() makes a console view on it.
class ConsoleViewFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void Frames(int n = 1);
    // Builds the view and lays it out over two frames (the layout groups run while drawing).
    Core::Log::ConsoleView& Build();
    // Runs frames with the view's layout pass after each, as the controller does.
    void LaidOutFrames(int n);
    // A rectangle's world rectangle in screen pixels (y up).
    static Engine::Rect World(const Engine::Component* component);

    int width = 1920, height = 1080;
    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::HeadlessBackend* backend = nullptr;
    std::unique_ptr<Core::Log::ConsoleView> view;
};

}  // namespace ConsoleTest
