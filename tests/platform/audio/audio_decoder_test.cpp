/*
 * Checks that sound bytes decode to the expected PCM, that bad bytes are refused with a reason,
 * and that decoded clips count against a memory budget. WAV input is built in memory, while Ogg
 * and FLAC input comes from Encode, which has libsndfile write a temporary file. DecodeAudio
 * reports failure through an empty result and an error text, whereas AudioClip::Decode throws with
 * the sound's name in front of the reason. The budget test sets its limit in the options before it
 * builds the Runtime.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "audio/audio_clip.hpp"
#include "audio/audio_decoder.hpp"
#include "engine/runtime.hpp"
#include "support/runtime_fixture.hpp"
#include "support/sound_files.hpp"
#include "support/temp_dir.hpp"

// libsndfile 1.2.0 does not release the Vorbis decoder state when an Ogg stream ends inside its
// headers (vorbis_info_init's allocation); that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook itself, and the rule hides leaks with this function in their
    // allocation stack.
    return "leak:vorbis_info_init\n";
}

namespace {

using Audio::DecodeAudio;
using TestSupport::MakeWav;
using TestSupport::Tone;

// Loudness as a fraction of 16-bit full scale, over the samples of all channels together: a
// constant 16384 gives about 0.5. Empty input gives 0 instead of dividing by zero.
double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (auto s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size()) / 32767;
}

// Encodes `samples` with libsndfile into a file of `format` and returns its bytes.
std::string Encode(int format, int channels, int rate, const std::vector<std::int16_t>& samples) {
    TestSupport::TempDir dir;
    const auto file = (dir.Path() / "sound").string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded here
    // and the next line leaves.
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    if (!out) return {};
    // libsndfile counts frames here, one sample per channel: 44100 stereo samples are 22050
    // frames.
    sf_writef_short(out, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing completes the file, so it must come before the bytes are read back.
    sf_close(out);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(AudioDecoderTest, WavDecodesToItsExactSamplesAtAnyRateMonoOrStereo) {
    // The first element spells out std::pair because the element type is deduced from it; the bare
    // braces after it have no type of their own.
    for (auto [channels, rate] : {std::pair{1, 8000}, {2, 44100}, {1, 48000}, {2, 11025}}) {
        SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
        const auto samples = Tone(channels, rate, 0.25);
        std::string error;
        auto pcm = DecodeAudio(MakeWav(channels, rate, samples), error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, channels);
        EXPECT_EQ(pcm->sampleRate, rate);
        EXPECT_EQ(pcm->samples, samples);
        // A quarter second at 11025 Hz is 2756.25 frames, so the length can't be exact.
        EXPECT_NEAR(pcm->Seconds(), 0.25, 1e-3);
    }
}

TEST(AudioDecoderTest, OggVorbisAndFlacDecodeToTheSameSound) {
    const auto samples = Tone(2, 44100, 0.5, 440, 0.5);
    const struct {
        const char* name;
        int format;
    } formats[] = {{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        std::string error;
        auto pcm = DecodeAudio(Encode(f.format, 2, 44100, samples), error);
        ASSERT_TRUE(pcm) << error;
        EXPECT_EQ(pcm->channels, 2);
        EXPECT_EQ(pcm->sampleRate, 44100);
        EXPECT_NEAR(pcm->Seconds(), 0.5, 0.01);
        // Vorbis is lossy, so loudness is compared instead of the samples.
        EXPECT_NEAR(Rms(pcm->samples), Rms(samples), 0.02) << "the tone's loudness survives the codec";
    }
}

TEST(AudioDecoderTest, BadBytesAreRefusedWithAReason) {
    const std::string wav = TestSupport::ToneWav(0.1);
    const std::string ogg = Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, Tone(1, 22050, 0.3));
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a readable sound"},
        {"text", "just some text, no sound at all", "not a readable sound"},
        {"WAV header without data", wav.substr(0, 44), "holds no samples"},
        {"WAV cut inside its header", wav.substr(0, 30), "not a readable sound"},
        {"five channels", MakeWav(5, 8000, std::vector<std::int16_t>(500, 1)), "only mono and stereo"},
        {"OGG cut to its first page", ogg.substr(0, 60), ""},
    };
    // The cut Ogg has an empty reason, which is found in any text, so that case only requires a
    // refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(DecodeAudio(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AudioDecoderTest, ClipNamesTheSoundWhenItDoesNotDecode) {
    auto clip = Audio::AudioClip::Decode("tick.wav", TestSupport::ToneWav(0.5, 2, 8000));
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 8000);
    // Samples are counted per channel: 0.5 s at 8000 Hz is 4000, although the stereo clip holds
    // 8000 values.
    EXPECT_EQ(clip->Samples(), 4000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    try {
        Audio::AudioClip::Decode("broken.ogg", "OggS and then nothing");
        FAIL() << "decoded garbage";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("sound 'broken.ogg': not a readable sound"), std::string::npos)
            << e.what();
    }
}

// Decoded sound is held in memory: all clips alive together stay within the budget (the setting
// soundMemoryBudget), and one that would go over is refused saying so; freeing a clip makes room.
TEST(AudioDecoderTest, DecodedClipsTogetherStayWithinTheBudget) {
    TestSupport::TempDir dir;
    auto options = TestSupport::TestRuntimeOptions(dir);
    options.settings.soundMemoryBudget = 1u << 20;
    Engine::Runtime runtime(options);
    // The count is shared by the whole process, so the checks measure from this baseline.
    const std::int64_t before = Audio::AudioClip::DecodedBytesHeld();
    // 8 seconds of stereo at 16 kHz: 512,000 bytes decoded, so two fit in 1 MiB and a third does not.
    const std::string wav = TestSupport::ToneWav(8, 2, 16000);
    auto first = Audio::AudioClip::Decode("a.wav", wav);
    auto second = Audio::AudioClip::Decode("b.wav", wav);
    EXPECT_EQ(Audio::AudioClip::DecodedBytesHeld() - before, 2 * 512000);
    try {
        Audio::AudioClip::Decode("c.wav", wav);
        FAIL() << "decoded past the budget";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(
            std::string(e.what()).find("sound 'c.wav' does not fit the budget for decoded sound of 1 MiB "
                                       "(setting soundMemoryBudget)"),
            std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Audio::AudioClip::DecodedBytesHeld() - before, 2 * 512000) << "a refused clip holds nothing";
    // Destroy returns the bytes at once, although first still points to the clip.
    Engine::Object::Destroy(first.get());
    EXPECT_EQ(Audio::AudioClip::DecodedBytesHeld() - before, 512000)
        << "a destroyed clip gives its share back";
    // The returned clip is dropped at the end of the statement, so it no longer counts in the
    // final check.
    EXPECT_NO_THROW(Audio::AudioClip::Decode("c.wav", wav));
    second.reset();
    EXPECT_EQ(Audio::AudioClip::DecodedBytesHeld(), before);
}

}  // namespace
