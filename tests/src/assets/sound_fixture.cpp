/*
 * Builds the sound content that the tests play and gives each test its own runtime on top of it.
 * The suite step writes source files into a shared folder, packs them, then swaps one packed
 * bundle for a damaged one. Each test then starts a runtime that reads the packed output, steps it
 * by frames, and drops it before the audio system is uninstalled.
 */
#include "sound_fixture.hpp"

#include <sndfile.h>

#include "assets/content_packer.hpp"
#include "assets/path_util.hpp"
#include "audio/audio_system.hpp"
#include "content/bundle_format.hpp"
#include "content_files.hpp"
#include "support/runtime_fixture.hpp"
#include "support/sound_files.hpp"

namespace SoundTest {

namespace fs = std::filesystem;

namespace {

std::string OggTone(double seconds, double frequency) {
    TestSupport::TempDir tmp;
    const auto file = (tmp.Path() / "tone.ogg").string();
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 22050;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    const auto samples = TestSupport::Tone(1, 22050, seconds, frequency);
    // The count is in frames, not samples. It equals the vector size only because the tone is
    // mono: 1 s gives 22050 of both.
    sf_writef_short(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing finishes the Ogg stream on disk, so it has to come before the file is read back.
    sf_close(out);
    return ContentTest::Read(file);
}

}  // namespace

void SoundManagerTest::SetUpTestSuite() {
    if (content) return;
    content = std::make_unique<TestSupport::TempDir>();
    const fs::path src = content->Path() / "src";
    ContentTest::Write(src / "content.json", R"({"groups": {"Sound": ["Assets/Sounds"]}})");
    ContentTest::Write(src / kTone, TestSupport::ToneWav(1.0));
    ContentTest::Write(src / kShort, TestSupport::ToneWav(0.5, 2));
    ContentTest::Write(src / kOther, OggTone(1.0, 660));
    ContentTest::Write(src / kText, "not a sound");
    // A valid clip at first, so that packing accepts and lists it. Its bundle is overwritten
    // below, which must happen after packing.
    ContentTest::Write(src / kBroken, TestSupport::ToneWav(0.1));
    Core::FS::PackContent({src, content->Path() / "out"});
    // The packer refuses sounds that do not decode, so the damaged bundle is written here.
    Engine::BundleWriter writer;
    writer.Add("broken.wav", Engine::AssetType::AudioClip, "RIFF....WAVEdata and no more", false);
    ContentTest::Write(
        content->Path() / "out/Linux/Sound" / Core::PathUtil::GetAssetBundleName("Sound", kBroken),
        writer.Finish());
}

void SoundManagerTest::SetUp() {
    auto options = TestSupport::TestRuntimeOptions(dir, 0.02);
    options.streamingAssetsDir = content->Path() / "out";
    runtime = std::make_unique<Engine::Runtime>(options);
}

void SoundManagerTest::TearDown() {
    runtime.reset();
    Audio::AudioSystem::Install(nullptr);
}

void SoundManagerTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        runtime->Step();
}

}  // namespace SoundTest
