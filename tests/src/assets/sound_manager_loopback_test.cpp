/*
 * Measures what the sound manager actually puts out, by rendering through a loopback device and
 * examining the samples. The fixture installs the listener's device after the base class has
 * created the runtime. Tests start sounds through the manager, call Listen to advance the rendered
 * audio, and compare RMS levels or the time until a source stops.
 */
#include <gtest/gtest.h>

#include "audio/audio_system.hpp"
#include "loopback_listener.hpp"
#include "sound_fixture.hpp"

namespace {

using AudioTest::LoopbackListener;
using SoundTest::kOther;
using SoundTest::kShort;
using SoundTest::kTone;

// The sound manager heard through OpenAL Soft's loopback device.
class SoundLoopbackTest : public SoundTest::SoundManagerTest {
  protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        Audio::AudioSystem::Install(ear.Shared());
    }
    // The RMS of a sound's steady part, heard alone.
    double Heard(const std::string& path, float volume) {
        // The first stretch passes the start of the sound before the measurement. The short one
        // after stopping lets the fade-out drain, so it does not leak into the next measurement.
        auto* source = Sounds().PlaySound(path, volume, 1);
        EXPECT_NE(source, nullptr);
        ear.Listen(0.05);
        const double rms = ear.Rms(0.2);
        Sounds().StopAllSounds();
        ear.Listen(0.02);
        return rms;
    }

    LoopbackListener ear;
};

TEST_F(SoundLoopbackTest, PerSoundVolumeUnderTheMasterVolumeIsWhatIsHeard) {
    const double full = Heard(kTone, 1);
    EXPECT_GT(full, 0.1);
    Sounds().SetSoundVolume(0.5f);
    // The volumes multiply: 0.8 for the sound times 0.5 for the master gives 0.4 of the full
    // level.
    EXPECT_NEAR(Heard(kTone, 0.8f) / full, 0.4, 0.02);

    auto* source = Sounds().PlaySound(kTone, 0.8f, 1);
    ear.Listen(0.05);
    // The sound started at 0.8 times 0.5. Raising the master to 1 must bring it to 0.8 without a
    // restart.
    Sounds().SetSoundVolume(1);
    ear.Listen(0.05);
    EXPECT_NEAR(ear.Rms(0.2) / full, 0.8, 0.03) << "rescaled while playing";
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SoundLoopbackTest, MuteSilencesTheMixAtOnce) {
    Sounds().PlaySound(kTone, 1, 1);
    Sounds().PlaySound(kOther, 1, 1);
    ear.Listen(0.05);
    ASSERT_GT(ear.Rms(0.1), 0.1);
    Sounds().SetMute(true);
    // OpenAL fades a stopped source out over a few milliseconds.
    ear.Listen(0.01);
    EXPECT_LT(LoopbackListener::Peak(ear.Listen(0.1)), 1e-4);
}

TEST_F(SoundLoopbackTest, OverlappingSoundsBothSound) {
    const double a = Heard(kTone, 1), b = Heard(kOther, 1);
    Sounds().PlaySound(kTone, 1, 1);
    Sounds().PlaySound(kOther, 1, 1);
    ear.Listen(0.05);
    // Tones of 440 and 660 Hz: their powers add.
    EXPECT_NEAR(ear.Rms(0.2), std::sqrt(a * a + b * b), 0.05 * a);
    EXPECT_EQ(Sounds().AudioSourcePool().size(), 2u);
}

TEST_F(SoundLoopbackTest, APitchOfTwoHalvesTheDuration) {
    for (float pitch : {1.0f, 2.0f}) {
        auto* source = Sounds().PlaySound(kShort, 1, pitch);
        ASSERT_NE(source, nullptr);
        // The clip lasts 0.5 s, so pitch 2 should end it after 0.25 s.
        EXPECT_NEAR(ear.SecondsUntil([&] { return source->IsPlaying(); }), 0.5 / pitch, 0.01) << pitch;
    }
}

}  // namespace
