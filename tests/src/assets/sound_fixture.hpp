#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/sound_manager.hpp"
#include "engine/runtime.hpp"
#include "support/temp_dir.hpp"

namespace SoundTest {

// Asset paths of the packed "Sound" group.
inline const std::string kTone = "Assets/Sounds/tone.wav";      // 1 s, mono, 440 Hz at half scale
inline const std::string kShort = "Assets/Sounds/short.wav";    // 0.5 s, stereo, 440 Hz
inline const std::string kOther = "Assets/Sounds/other.ogg";    // 1 s, mono, 660 Hz at half scale
inline const std::string kText = "Assets/Sounds/notes.txt";     // packed as text: not audio
inline const std::string kBroken = "Assets/Sounds/broken.wav";  // its bundle holds bytes that do not decode

// A headless runtime (fixed delta 0.02 s) on content packed once per process: content groups are read
// once per process, so every test shares the folder.
class SoundManagerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    void Frames(int n);
    Core::Sound::SoundManager& Sounds() { return *Core::Sound::SoundManager::Instance(); }

    static inline std::unique_ptr<TestSupport::TempDir> content;
    TestSupport::TempDir dir;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace SoundTest
