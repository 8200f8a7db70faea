#pragma once

#include <sndfile.h>

#include <string>

namespace Audio {

// The libsndfile functions the decoder calls, typed from libsndfile's own declarations. libsndfile and
// its codecs (Vorbis, FLAC, Opus, MPEG) are loaded from libsndfile.so.1 when the first sound is decoded,
// so a game without sounds never loads them.
#define KESTRUNE_SNDFILE_FUNCTIONS(X) \
    X(sf_open_virtual)                \
    X(sf_readf_short)                 \
    X(sf_error)                       \
    X(sf_strerror)                    \
    X(sf_close)

struct SndfileFunctions {
#define KESTRUNE_SNDFILE_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_SNDFILE_FUNCTIONS(KESTRUNE_SNDFILE_SLOT)
#undef KESTRUNE_SNDFILE_SLOT
};

// Loads libsndfile once per process. Null when it could not be; then `error` (when given) says why,
// naming the library.
const SndfileFunctions* LoadSndfile(std::string* error = nullptr);

}  // namespace Audio
