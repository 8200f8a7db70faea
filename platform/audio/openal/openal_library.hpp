#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace Audio {

// The OpenAL functions the openal backend calls, typed from OpenAL's own declarations. The library is
// loaded from libopenal.so.1 when an OpenAL device is first asked for, so the null backend (headless
// runs, `--audio null`) never loads it.
#define KESTRUNE_OPENAL_FUNCTIONS(X) \
    X(alGetError)                    \
    X(alGetString)                   \
    X(alDistanceModel)               \
    X(alGenBuffers)                  \
    X(alDeleteBuffers)               \
    X(alBufferData)                  \
    X(alGenSources)                  \
    X(alDeleteSources)               \
    X(alSourcei)                     \
    X(alSourcef)                     \
    X(alSource3f)                    \
    X(alGetSourcei)                  \
    X(alGetSourcef)                  \
    X(alSourcePlay)                  \
    X(alSourcePause)                 \
    X(alSourceStop)                  \
    X(alListenerf)                   \
    X(alcOpenDevice)                 \
    X(alcCloseDevice)                \
    X(alcCreateContext)              \
    X(alcDestroyContext)             \
    X(alcMakeContextCurrent)         \
    X(alcGetCurrentContext)          \
    X(alcGetError)                   \
    X(alcGetString)                  \
    X(alcGetIntegerv)                \
    X(alcIsExtensionPresent)         \
    X(alcGetProcAddress)

struct OpenAlFunctions {
#define KESTRUNE_OPENAL_SLOT(name) decltype(&::name) name = nullptr;
    KESTRUNE_OPENAL_FUNCTIONS(KESTRUNE_OPENAL_SLOT)
#undef KESTRUNE_OPENAL_SLOT
};

// Loads OpenAL once per process. Null when it could not be; then `error` (when given) says why, naming
// the library.
const OpenAlFunctions* LoadOpenAl(std::string* error = nullptr);

// The loaded table; only for code that runs once an OpenAL device exists.
inline const OpenAlFunctions& Al() {
    return *LoadOpenAl();
}

}  // namespace Audio
