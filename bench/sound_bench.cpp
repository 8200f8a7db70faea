// Sound, each next to a baseline measured in the same run, through OpenAL Soft's loopback device:
// PlaySound of a cached clip against alSourcePlay on a source prepared with the same buffer (each
// followed by a stop, so that the pool keeps one source and the baseline does the same work), and the
// first LoadSound of a 1 s Ogg/Vorbis sound from its bundle against libsndfile decoding the same bytes
// from memory.
#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/content_packer.hpp"
#include "assets/sound_manager.hpp"
#include "audio/audio_system.hpp"
#include "audio/openal/openal_device.hpp"
#include "engine/runtime.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"

namespace {

namespace fs = std::filesystem;

// Also the fixed iteration count of both first-load benchmarks. The names in main contain
// "iterations:100", so a new value has to be carried over there or the ratio finds no match.
constexpr int kFirstLoads = 100;  // distinct copies of the sound, one first load per iteration
constexpr int kRate = 44100;
const std::string kPlayed = "Assets/Bench/Sounds/played.ogg";
// Filled in by QuietRuntimeOptions in main; the helpers below build their paths from it and must
// run after that.
fs::path root;
std::string oggBytes;

// A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One second of a stereo chord, as Ogg/Vorbis.
std::string MakeOgg() {
    const auto file = (root / "tone.ogg").string();
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    // Interleaved stereo: 44100 frames need 88200 floats, with frame i at 2 * i (left, 440 Hz) and
    // 2 * i + 1 (right, 554 Hz).
    std::vector<float> frames(2 * kRate);
    for (int i = 0; i < kRate; ++i) {
        frames[2 * i] = 0.3f * std::sin(2 * 3.14159265f * 440 * i / kRate);
        frames[2 * i + 1] = 0.3f * std::sin(2 * 3.14159265f * 554 * i / kRate);
    }
    // This call counts frames, not single samples, hence kRate rather than frames.size().
    sf_writef_float(out, frames.data(), kRate);
    // Closing writes out the rest of the Ogg stream, so it has to come before the file is read
    // back.
    sf_close(out);
    return ReadFile(file);
}

std::string CopyPath(int i) {
    return "Assets/Bench/Sounds/copy" + std::to_string(i) + ".ogg";
}

// Writes the source tree, then packs it into root / "content", which main sets as
// streamingAssetsDir. Each temporary ofstream closes at the end of its statement, so the files are
// complete before PackContent reads them.
void MakeContent() {
    fs::create_directories(root / "src/Assets/Bench/Sounds");
    std::ofstream(root / "src/content.json") << R"({"groups": {"Sound": ["Assets/Bench/Sounds"]}})";
    oggBytes = MakeOgg();
    std::ofstream(root / "src" / kPlayed, std::ios::binary) << oggBytes;
    for (int i = 0; i < kFirstLoads; ++i)
        std::ofstream(root / "src" / CopyPath(i), std::ios::binary) << oggBytes;
    Core::FS::PackContent({root / "src", root / "content", "Linux"});
}

void PlaySound_Cached(benchmark::State& state) {
    auto* sounds = Core::Sound::SoundManager::Instance();
    // Loading before the loop keeps the decoding out of the measured time.
    if (!sounds->LoadSound(kPlayed)) state.SkipWithError("the sound did not load");
    for (auto _ : state) {
        Audio::AudioSource* source = sounds->PlaySound(kPlayed, 0.8f, 1);
        source->Stop();
    }
    // One source must have served all iterations. A larger pool would mean that stopped sources
    // were not reused and that the timing includes creating new ones.
    if (sounds->AudioSourcePool().size() != 1) state.SkipWithError("the pool grew");
}

// Prepares one source with the samples LoadSound decoded, so the loop holds nothing but the OpenAL
// calls. The fixed stereo 16-bit format relies on MakeOgg writing two channels.
void PlaySound_AlSourcePlay(benchmark::State& state) {
    auto clip = Core::Sound::SoundManager::Instance()->LoadSound(kPlayed);
    const auto& pcm = clip->Pcm();
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Matches the 0.8f passed to PlaySound.
    alSourcef(source, AL_GAIN, 0.8f);
    for (auto _ : state) {
        alSourcePlay(source);
        alSourceStop(source);
    }
    // The source goes first, because OpenAL refuses to delete a buffer that is still attached to a
    // source.
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void FirstLoadSound_Ogg1s(benchmark::State& state) {
    auto* sounds = Core::Sound::SoundManager::Instance();
    int next = 0;
    for (auto _ : state) {
        // With 100 iterations the index runs from 0 to 99 and each copy is loaded once. A 101st
        // would wrap to copy 0, which is no longer a first load; that is why main fixes the
        // iteration count.
        if (!sounds->LoadSound(CopyPath(next++ % kFirstLoads))) state.SkipWithError("the sound did not load");
    }
}

// libsndfile on the same bytes: virtual I/O over memory, every frame read as 16-bit samples.
struct Memory {
    const std::string* bytes;
    sf_count_t position;
};

void FirstLoadSound_Libsndfile(benchmark::State& state) {
    // The callbacks capture nothing, so they convert to the C function pointers libsndfile
    // expects; their state arrives through the user pointer given to sf_open_virtual. No write
    // callback is set, as the file is opened for reading only.
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* m) { return static_cast<sf_count_t>(static_cast<Memory*>(m)->bytes->size()); };
    io.seek = [](sf_count_t offset, int whence, void* p) {
        auto* m = static_cast<Memory*>(p);
        // The offset is relative to the start, the current position or the end: with 1000 bytes,
        // SEEK_END and -10 lead to position 990.
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->bytes->size();
        m->position = base + offset;
        return m->position;
    };
    io.read = [](void* out, sf_count_t count, void* p) {
        auto* m = static_cast<Memory*>(p);
        // Cuts the request to what is left: at position 900 of 1000 bytes, a request for 4096
        // returns 100, and at the end it returns 0.
        const sf_count_t n = std::min<sf_count_t>(count, m->bytes->size() - m->position);
        std::memcpy(out, m->bytes->data() + m->position, n);
        m->position += n;
        return n;
    };
    io.tell = [](void* p) { return static_cast<Memory*>(p)->position; };
    for (auto _ : state) {
        // A new Memory per iteration starts the read position at 0 again.
        Memory memory{&oggBytes, 0};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
        // sf_open_virtual has filled info by now. The allocation is timed as part of the baseline.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        benchmark::DoNotOptimize(samples.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("sound", root);
    options.streamingAssetsDir = root / "content";
    auto runtime = std::make_unique<Engine::Runtime>(options);
    MakeContent();
    // The last argument 0 keeps a value already set in the environment. It has to be set before
    // the device is opened, since OpenAL Soft reads it when it initialises.
    setenv("ALSOFT_DRIVERS", "null", 0);  // the loopback device needs no output driver probed
    Audio::AudioSystem::Install(Audio::OpenAlDevice::OpenLoopback(kRate));

    benchmark::RegisterBenchmark("PlaySound_Cached", PlaySound_Cached);
    benchmark::RegisterBenchmark("PlaySound_AlSourcePlay", PlaySound_AlSourcePlay);
    // Iterations() appends "/iterations:100" to the reported name, which is the form the ratio
    // table has to use.
    benchmark::RegisterBenchmark("FirstLoadSound_Ogg1s", FirstLoadSound_Ogg1s)
        ->Iterations(kFirstLoads)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstLoadSound_Libsndfile", FirstLoadSound_Libsndfile)
        ->Iterations(kFirstLoads)
        ->Unit(benchmark::kMillisecond);
    const int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"PlaySound of a cached clip (alSourcePlay on a prepared source / PlaySound; goal >= 0.5x)",
          "PlaySound_Cached", "PlaySound_AlSourcePlay"},
         {"first LoadSound of a 1 s OGG (libsndfile decoding the bytes / LoadSound; goal >= 0.83x)",
          "FirstLoadSound_Ogg1s/iterations:100", "FirstLoadSound_Libsndfile/iterations:100"}});
    // The runtime goes first, then the audio device, and the folder last, because the runtime's
    // data, cache and content folders lie inside it.
    runtime.reset();
    Audio::AudioSystem::Install(nullptr);
    fs::remove_all(root);
    return rc;
}
