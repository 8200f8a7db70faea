#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime.hpp"
#include "support/runtime_fixture.hpp"
#include "support/temp_dir.hpp"

// A headless runtime whose settings carry test secrets and whose persistent data is a temp folder.
class StorageTest : public ::testing::Test {
  protected:
    static constexpr const char* PASSWORD = "Pa55wordPa55word";
    static constexpr const char* HMAC_KEY = "abcdefghijklmnopqrstuvwxyzABCDEF";

    void SetUp() override {
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.settings.aesPassword = Engine::Secret(PASSWORD);
        options.settings.hmacKey = Engine::Secret(HMAC_KEY);
        runtime = std::make_unique<Engine::Runtime>(options);
    }
    void TearDown() override { runtime.reset(); }

    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
};
