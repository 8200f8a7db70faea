/*
 * Drives an audio source through its public calls and checks what it reports: clamped settings,
 * play state, clip position and its reactions to being paused, disabled or made inactive. Time
 * moves only when a test runs frames, so the expected positions are frame counts times 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_clip.hpp"
#include "audio/audio_source.hpp"
#include "audio/audio_system.hpp"
#include "engine/node.hpp"
#include "support/runtime_fixture.hpp"
#include "support/sound_files.hpp"

namespace {

// Sources on the null device, which runs on the engine's unscaled clock (0.02 s a frame here).
class AudioSourceTest : public TestSupport::RuntimeTest {
  protected:
    void TearDown() override {
        RuntimeTest::TearDown();
        // The base teardown runs with an audio system still installed; clearing it afterwards
        // keeps it from carrying over into the next test.
        Audio::AudioSystem::Install(nullptr);
    }
    Audio::AudioSource* NewSource(bool playOnAwake = false) {
        auto* source = Engine::Node::Create("Speaker")->AddComponent<Audio::AudioSource>();
        // The source has no clip yet, so it stays silent here whichever way the flag is set.
        source->PlayOnAwake(playOnAwake);
        return source;
    }
    std::shared_ptr<Audio::AudioClip> clip = Audio::AudioClip::Decode("half.wav", TestSupport::ToneWav(0.5));
};

TEST_F(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
    auto* source = NewSource();
    // One input goes to both setters. NaN needs its own row because it compares false with both
    // limits, so a plain clamp would let it through.
    const struct {
        float given, volume, pitch;
    } cases[] = {
        {0.5f, 0.5f, 0.5f},
        {1.5f, 1.0f, 1.5f},
        {-1.0f, 0.0f, Audio::AudioSource::kMinPitch},
        {100.0f, 1.0f, Audio::AudioSource::kMaxPitch},
        {NAN, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        source->Volume(c.given);
        source->Pitch(c.given);
        EXPECT_FLOAT_EQ(source->Volume(), c.volume) << c.given;
        EXPECT_FLOAT_EQ(source->Pitch(), c.pitch) << c.given;
    }
}

TEST_F(AudioSourceTest, PlaysItsClipOnTheEngineClockAndStopsWithItsNode) {
    auto* source = NewSource();
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "nothing to play without a clip";
    source->Clip(clip);
    source->Play();
    // 24 frames are 0.48 s, just short of the clip's end; two more make 0.52 s.
    Frames(24);
    EXPECT_TRUE(source->IsPlaying());
    Frames(2);
    EXPECT_FALSE(source->IsPlaying()) << "ends after 0.5 s";

    source->Loop(true);
    source->Play();
    // 0.6 s into a looping 0.5 s clip leaves the position at 0.1 s, the value checked after the
    // pause.
    Frames(30);
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    Frames(30);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.1f, 1e-4) << "paused time does not run";
    source->Clip(Audio::AudioClip::Decode("other.wav", TestSupport::ToneWav(0.5)));
    EXPECT_FALSE(source->IsPlaying()) << "another clip stops the source";

    // Looping is still on, so the source cannot simply have run out: the silence must come from
    // the node.
    source->Play();
    source->GetNode()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying()) << "an inactive node is silent";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsASourceThatHasAClipWhenEnabled) {
    auto* quiet = NewSource(false);
    auto* eager = NewSource(true);
    for (auto* source : {quiet, eager}) {
        source->Clip(clip);
        // The clip arrives after the component was added, so the source is switched off and on to
        // be enabled again with a clip in place.
        source->Enabled(false);
        source->Enabled(true);
    }
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_TRUE(eager->IsPlaying());
}

}  // namespace
