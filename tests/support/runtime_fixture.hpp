#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime.hpp"
#include "support/temp_dir.hpp"

namespace TestSupport {

// Options for a quiet, deterministic headless runtime whose data folders live in `dir`.
Engine::RuntimeOptions TestRuntimeOptions(const TempDir& dir, double fixedDt = 0.02);

// A headless runtime per test, with a fixed delta and its own data folders.
class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `n` frames.
    void Frames(int n = 1);

    TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace TestSupport
