// Decodes arbitrary bytes as a sound, as a bundle's audio-clip loader and the content build do. Half the
// inputs get a well-formed WAV header first (channels, rate and sample format from the input), so that
// the decoder's checks and the sample reading see arbitrary values too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/audio_clip.hpp"
#include "audio/audio_decoder.hpp"

// libsndfile 1.2.0 does not release the Vorbis decoder state when an Ogg stream ends inside its
// headers (vorbis_info_init's allocation); that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (data[0] & 1) {
        const std::uint32_t channels = 1 + data[1] % 6;
        const std::uint32_t rate = 1000u * (1 + data[2]);
        const std::uint32_t bits = (data[3] & 1) ? 8 : (data[3] & 2) ? 24 : 16;
        const std::uint32_t format = (data[3] & 4) ? 3 : 1;  // IEEE float or PCM
        std::string wav = "RIFF";
        Put(wav, static_cast<std::uint32_t>(36 + bytes.size()), 4);
        wav += "WAVEfmt ";
        Put(wav, 16, 4);
        Put(wav, format, 2);
        Put(wav, channels, 2);
        Put(wav, rate, 4);
        Put(wav, rate * channels * bits / 8, 4);
        Put(wav, channels * bits / 8, 2);
        Put(wav, format == 3 ? 32 : bits, 2);
        wav += "data";
        Put(wav, static_cast<std::uint32_t>(bytes.size()), 4);
        bytes = wav + bytes;
    }
    std::string error;
    if (auto pcm = Audio::DecodeAudio(bytes, error)) {
        if (pcm->channels != 1 && pcm->channels != 2) __builtin_trap();
        if (pcm->samples.empty() || pcm->samples.size() % pcm->channels != 0) __builtin_trap();
        Audio::AudioClip clip("fuzz", std::move(*pcm));
        if (clip.Length() <= 0) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
