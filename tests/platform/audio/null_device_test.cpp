/*
 * Checks the voice of the null device, which has no sound to measure: its play state and position
 * follow from the clock function given to the device. Tests set `now` by hand and read the voice
 * at once, so each expected value is plain arithmetic on clock, pitch and clip length.
 */
#include <gtest/gtest.h>

#include "audio/audio_clip.hpp"
#include "audio/null/null_device.hpp"
#include "support/sound_files.hpp"

namespace {

// The null device on a clock the test moves.
class NullDeviceTest : public ::testing::Test {
  protected:
    double now = 0;
    // The function reads `now` anew at each call, so a plain assignment in a test moves the
    // device's time.
    Audio::NullDevice device{[this] { return now; }};
    std::shared_ptr<Audio::AudioClip> clip = Audio::AudioClip::Decode("one.wav", TestSupport::ToneWav(1.0));
};

TEST_F(NullDeviceTest, AClipEndsAfterItsLengthOverThePitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        auto voice = device.CreateVoice();
        voice->SetClip(clip);
        voice->SetPitch(pitch);
        const double start = now;
        voice->Play();
        // Position counts clip seconds, not clock seconds: at pitch 2, 0.495 s on the clock is
        // 0.99 s of the clip.
        now = start + 0.99 / pitch;
        EXPECT_TRUE(voice->IsPlaying());
        EXPECT_NEAR(voice->Time(), 0.99, 1e-6);
        now = start + 1.01 / pitch;
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_EQ(voice->Time(), 0);
    }
}

TEST_F(NullDeviceTest, LoopPauseStopAndRestart) {
    auto voice = device.CreateVoice();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying()) << "no clip, nothing plays";

    voice->SetClip(clip);
    voice->SetLoop(true);
    voice->Play();
    // Two whole rounds of the 1 s clip and 0.25 s of the third.
    now = 2.25;
    EXPECT_TRUE(voice->IsPlaying()) << "a looping clip goes round";
    EXPECT_NEAR(voice->Time(), 0.25, 1e-6);

    voice->Pause();
    now = 10;
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.25, 1e-6) << "paused time stands still";
    voice->Play();
    // 0.25 s from before the pause plus 0.5 s since resuming at 10.
    now = 10.5;
    EXPECT_NEAR(voice->Time(), 0.75, 1e-6) << "play resumes a paused voice";

    voice->Play();
    EXPECT_NEAR(voice->Time(), 0, 1e-6) << "play starts a playing voice again";
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    voice->SetLoop(false);
    voice->Play();
    // Restarted at 10.5 without looping, the clip ends at 11.5.
    now = 11.6;
    EXPECT_FALSE(voice->IsPlaying());
}

}  // namespace
