/*
 * Checks the sound manager through a real runtime on the null audio device: playing, pooling of
 * sources, mute, master volume, cache clearing and failed loads. Time moves only when a test steps
 * frames of 0.02 s, so a clip ends after its length divided by its pitch, and the frame counts are
 * chosen to land just before or after that point. The source pointers stay in use after their
 * sound ends, because the pool keeps its sources and hands them out again.
 */
#include <gtest/gtest.h>

#include "audio/audio_system.hpp"
#include "engine/node.hpp"
#include "sound_fixture.hpp"
#include "support/log_capture.hpp"

namespace {

using SoundTest::kBroken;
using SoundTest::kOther;
using SoundTest::kShort;
using SoundTest::kText;
using SoundTest::kTone;
using SoundManagerTest = SoundTest::SoundManagerTest;

TEST_F(SoundManagerTest, PlaySoundPlaysTheClipOnceOnASoundPlayerUnderTheManager) {
    auto* source = Sounds().PlaySound(kTone, 0.8f, 1.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(std::string(Audio::AudioSystem::Device().BackendName()), "null") << "no device: the null one";
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), Sounds().LoadSound(kTone));
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_FALSE(source->Loop());
    EXPECT_EQ(source->GetNode()->Name(), "SoundPlayer");
    EXPECT_EQ(source->GetNode()->Parent(), Sounds().GetNode());
    EXPECT_EQ(Sounds().GetNode()->Name(), "SoundManager");

    Frames(32);  // 0.64 s of a clip of 1 s at pitch 1.5: still playing
    EXPECT_TRUE(source->IsPlaying());
    // 34 frames in all make 0.68 s, which at pitch 1.5 covers 1.02 s of the 1 s clip.
    Frames(2);
    EXPECT_FALSE(source->IsPlaying()) << "played once, not looped";
}

TEST_F(SoundManagerTest, OverlappingSoundsGrowThePoolAndAFreeSourceIsReused) {
    auto* first = Sounds().PlaySound(kTone, 1, 1);
    auto* second = Sounds().PlaySound(kShort, 1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Sounds().AudioSourcePool().size(), 2u);
    EXPECT_EQ(Sounds().GetNode()->ChildCount(), 2);

    // 51 frames are 1.02 s, against clips of 1 s and 0.5 s. With both sources free, the next play
    // shows which one the pool picks.
    Frames(51);  // past the end of both
    auto* third = Sounds().PlaySound(kShort, 1, 1);
    EXPECT_EQ(third, first) << "the first free source in pool order";
    EXPECT_EQ(Sounds().AudioSourcePool().size(), 2u);
    EXPECT_EQ(Sounds().GetNode()->ChildCount(), 2);
}

TEST_F(SoundManagerTest, MuteAndAMasterVolumeOfZeroPlayNothing) {
    auto* playing = Sounds().PlaySound(kTone, 1, 1);
    Sounds().SetMute(true);
    EXPECT_FALSE(playing->IsPlaying()) << "mute stops every sound";
    EXPECT_EQ(Sounds().PlaySound(kTone, 1, 1), nullptr);
    Sounds().SetMute(false);
    EXPECT_FALSE(playing->IsPlaying()) << "unmuting resumes nothing";
    // The muted source is the only one in the pool and is free, so this play reuses it. That makes
    // "playing" a sounding source again, which the volume check below relies on, since master
    // volume changes reach only playing sources.
    ASSERT_NE(Sounds().PlaySound(kTone, 1, 1), nullptr);

    TestSupport::LogCapture log;
    Sounds().SetSoundVolume(0);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.0f) << "playing sounds go silent";
    EXPECT_EQ(Sounds().PlaySound(kTone, 1, 1), nullptr);
    // This path does not exist and would normally log a warning, so the empty log shows that the
    // silence check comes before the lookup.
    EXPECT_EQ(Sounds().PlaySound("Assets/Sounds/nope.wav", 1, 1), nullptr);
    EXPECT_TRUE(log.Messages().empty()) << "nothing is looked up or logged when silent";
    Sounds().SetSoundVolume(1);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.0f) << "a sound silenced by master 0 stays silent";
}

TEST_F(SoundManagerTest, MasterVolumeRescalesPlayingSoundsAndIsClamped) {
    auto* source = Sounds().PlaySound(kTone, 0.8f, 1);
    auto* ended = Sounds().PlaySound(kShort, 0.6f, 2);
    // 13 frames are 0.26 s. At pitch 2 the 0.5 s clip lasts 0.25 s and is over, while the 1 s tone
    // is still playing.
    Frames(13);  // the short one has ended
    ASSERT_FALSE(ended->IsPlaying());
    Sounds().SetSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(ended->Volume(), 0.6f) << "only playing sources are rescaled";
    // A new sound takes the current master volume too: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Sounds().PlaySound(kShort, 0.5f, 1)->Volume(), 0.25f);

    // Values outside 0 to 1 are pulled to the nearer end, and those inside are kept as given.
    for (auto [given, kept] : {std::pair{1.7f, 1.0f}, {-3.0f, 0.0f}, {0.25f, 0.25f}}) {
        Sounds().SetSoundVolume(given);
        EXPECT_FLOAT_EQ(Sounds().SoundVolume(), kept) << given;
    }
}

TEST_F(SoundManagerTest, ClearUnusedSoundsKeepsTheClipsOfPlayingSounds) {
    auto* playing = Sounds().PlaySound(kTone, 1, 1);
    Sounds().PlaySound(kShort, 1, 2);
    ASSERT_TRUE(Sounds().LoadSound(kOther));
    // Leaves one clip in each state: the tone still playing, the short one finished after 0.25 s,
    // and the other loaded but never played. Only the first may survive the clearing.
    Frames(13);
    Sounds().ClearUnusedSounds();
    EXPECT_TRUE(Sounds().IsCached(kTone));
    EXPECT_FALSE(Sounds().IsCached(kShort));
    EXPECT_FALSE(Sounds().IsCached(kOther));
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_EQ(Sounds().LoadSound(kShort), Sounds().LoadSound(kShort)) << "loaded again, from the group";
}

TEST_F(SoundManagerTest, WhatIsNoPlayableSoundGivesAWarningAndNothing) {
    const struct {
        std::string path;
        std::string alsoLogged;  // the asset manager's own line for a listed path
    } cases[] = {
        {"Assets/Sounds/missing.wav", ""},
        {kText, "notes.txt' is a text, not a AudioClip"},
        {kBroken, "sound 'broken.wav': not a readable sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestSupport::LogCapture log;
        EXPECT_EQ(Sounds().PlaySound(c.path, 1, 1), nullptr);
        EXPECT_EQ(Sounds().LoadSound(c.path), nullptr);
        EXPECT_FALSE(Sounds().IsCached(c.path));
        // The count covers both calls above, so a path that failed in PlaySound must not warn a
        // second time in LoadSound.
        EXPECT_EQ(log.CountContaining("音效资源不存在: " + c.path), 1u);
        if (!c.alsoLogged.empty()) {
            EXPECT_EQ(log.CountContaining(c.alsoLogged), 1u) << log.Messages().front();
        }
    }
    // A failed play must not leave a source behind, so the pool is still empty after all three
    // paths.
    EXPECT_TRUE(Sounds().AudioSourcePool().empty());
}

}  // namespace
