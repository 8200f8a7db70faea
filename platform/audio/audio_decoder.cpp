#include "audio/audio_decoder.hpp"

#include "audio/sndfile_library.hpp"
#include "base/profiler.hpp"

#include <algorithm>
#include <cstring>

namespace Audio {

namespace {

// libsndfile reads through these callbacks from a byte range in memory.
struct MemoryReader {
    // A view only: the caller's bytes must outlive the decoding.
    std::string_view bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    // The offset alone is the target for SEEK_SET. A target outside the input fails and leaves the
    // position unchanged; the end itself is allowed.
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = r->position + offset;
    if (whence == SEEK_END) target = size + offset;
    if (target < 0 || target > size) return -1;
    r->position = target;
    return r->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    // Gives what is left when less than count remains, and 0 at the end. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const sf_count_t n = std::clamp<sf_count_t>(size - r->position, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(out, r->bytes.data() + r->position, static_cast<std::size_t>(n));
    r->position += n;
    return n;
}

// The callback table has a slot for writing, but the file is opened with SFM_READ, so nothing is
// ever stored.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryReader*>(user)->position;
}

}  // namespace

std::optional<PcmData> DecodeAudio(std::string_view bytes, std::string& error, std::int64_t maxSamples,
                                   bool* overBudget) {
    if (overBudget) *overBudget = false;
    const std::int64_t limit = std::clamp<std::int64_t>(maxSamples, 0, kMaxDecodedSamples);
    KESTRUNE_PROFILE_SCOPE("Sound decode");
    const SndfileFunctions* sf = LoadSndfile(&error);
    if (!sf) return std::nullopt;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryReader reader{bytes, 0};
    SF_INFO info{};
    SNDFILE* file = sf->sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) {
        error = std::string("not a readable sound (") + sf->sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    struct Closer {
        decltype(sf->sf_close) close;
        SNDFILE* f;
        ~Closer() { close(f); }
    } closer{sf->sf_close, file};

    if (info.channels != 1 && info.channels != 2) {
        error = "the sound has " + std::to_string(info.channels) +
                " channels; only mono and stereo are supported";
        return std::nullopt;
    }
    if (info.samplerate <= 0 || info.samplerate > 384000) {
        error = "the sound has an unusable sample rate of " + std::to_string(info.samplerate) + " Hz";
        return std::nullopt;
    }
    PcmData pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = info.samplerate;
    // The header's frame count is only a hint, and a forged one must not size the buffer: it is read
    // into directly only as far as the input could plausibly expand (no codec here gives more than 32
    // samples a byte), then in blocks while there is more.
    const std::int64_t plausible = static_cast<std::int64_t>(bytes.size()) * 32 / info.channels;
    const std::int64_t hinted =
        std::clamp<std::int64_t>(info.frames, 0, std::min(plausible, limit / info.channels));
    pcm.samples.resize(static_cast<std::size_t>(hinted * info.channels));
    const sf_count_t first = hinted > 0 ? sf->sf_readf_short(file, pcm.samples.data(), hinted) : 0;
    pcm.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(first, 0) * info.channels));
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    // Room for what the header promises, within the limit, so that growing in blocks does not copy the
    // samples (and hold them twice) on the way. Reserving touches no page: a false promise costs nothing.
    if (first == hinted && info.frames > hinted)
        pcm.samples.reserve(
            static_cast<std::size_t>(std::min<std::int64_t>(info.frames * info.channels, limit)));
    for (;;) {
        const sf_count_t got = sf->sf_readf_short(file, block.data(), kBlockFrames);
        if (got <= 0) break;
        const auto count = static_cast<std::size_t>(got * info.channels);
        if (static_cast<std::int64_t>(pcm.samples.size() + count) > limit) {
            if (limit < kMaxDecodedSamples) {
                if (overBudget) *overBudget = true;
                error = "more than the " + std::to_string(limit) + " samples left";
            } else {
                error = "the sound is too long: more than " + std::to_string(kMaxDecodedSamples) + " samples";
            }
            return std::nullopt;
        }
        pcm.samples.insert(pcm.samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (sf->sf_error(file) != SF_ERR_NO_ERROR) {
        error = std::string("the sound does not decode: ") + sf->sf_strerror(file);
        return std::nullopt;
    }
    if (pcm.samples.empty()) {
        error = "the sound holds no samples";
        return std::nullopt;
    }
    return pcm;
}

}  // namespace Audio
