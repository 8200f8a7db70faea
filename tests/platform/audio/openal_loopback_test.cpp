/*
 * Measures what OpenAL really mixes. A listener pulls samples from a loopback device, so playback
 * moves on only as a test asks for more of the mix, and levels are compared as root mean squares.
 * Gain checks use ratios to a first measurement, which keeps them independent of the tone's own
 * loudness.
 */
#include <gtest/gtest.h>

#include "audio/audio_clip.hpp"
#include "loopback_listener.hpp"
#include "support/sound_files.hpp"

namespace {

using AudioTest::LoopbackListener;

std::shared_ptr<Audio::AudioClip> ToneClip(double seconds, int channels = 1) {
    return Audio::AudioClip::Decode("tone.wav", TestSupport::ToneWav(seconds, channels, 22050));
}

TEST(OpenAlLoopbackTest, GainsScaleWhatIsHeard) {
    LoopbackListener ear;
    auto clip = ToneClip(2);
    auto voice = ear.Device().CreateVoice();
    voice->SetClip(clip);
    voice->SetLoop(true);
    voice->Play();
    ear.Listen(0.05);  // past the start-up fade
    const double full = ear.Rms(0.2);
    EXPECT_GT(full, 0.05) << "the tone is heard";
    voice->SetGain(0.25f);
    ear.Listen(0.05);
    EXPECT_NEAR(ear.Rms(0.2) / full, 0.25, 0.02);
    // The voice still has its gain of 0.25, and 0.25 * 0.5 gives the expected 0.125.
    ear.Device().SetListenerGain(0.5f);
    ear.Listen(0.05);
    EXPECT_NEAR(ear.Rms(0.2) / full, 0.125, 0.02) << "the listener gain applies over the source's";
    voice->Stop();
    // Mixes past the change first, so the tail of the stopped tone stays out of the measurement.
    ear.Listen(0.05);
    EXPECT_LT(ear.Rms(0.1), 1e-4);
}

TEST(OpenAlLoopbackTest, PlayStateFollowsTheMixAndPitchChangesTheDuration) {
    LoopbackListener ear;
    auto clip = ToneClip(0.5, 2);
    for (float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        auto voice = ear.Device().CreateVoice();
        voice->SetClip(clip);
        voice->SetPitch(pitch);
        voice->Play();
        EXPECT_TRUE(voice->IsPlaying());
        // The state is looked at once per 64-frame block, about 1.5 ms, well inside the 10 ms
        // tolerance.
        const double heard = ear.SecondsUntil([&] { return voice->IsPlaying(); });
        EXPECT_NEAR(heard, 0.5 / pitch, 0.01);
    }
}

TEST(OpenAlLoopbackTest, ADeviceAfterAnotherUploadsTheClipAgain) {
    auto clip = ToneClip(0.5);
    for (int round = 0; round < 2; ++round) {
        // Device and voice end with each round while the clip lives on, so the second round plays
        // a clip that an earlier device has already used.
        LoopbackListener ear;
        auto voice = ear.Device().CreateVoice();
        voice->SetClip(clip);
        voice->Play();
        EXPECT_GT(ear.Rms(0.1), 0.05) << "round " << round;
    }
}

}  // namespace
