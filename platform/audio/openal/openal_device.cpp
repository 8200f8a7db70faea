/*
 * Plays clips through OpenAL, on an output device or into memory through the loopback extension.
 * Both ways of opening load the library, fill an OpenAlContext and make its context current before
 * the device object exists. Voices share ownership of that context, so it stays open while any
 * voice remains, even after the device object is gone. Source and buffer calls act on whichever
 * context is current, which is why the destructors compare it with their own before deleting
 * anything.
 */
#include "audio/openal/openal_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "audio/audio_clip.hpp"
#include "audio/openal/openal_library.hpp"

namespace Audio {

// Owns the OpenAL device and its context. The opening functions fill it step by step, so when one
// of them throws midway, the destructor releases just what was opened until then.
struct OpenAlContext {
    // Tells this device's clip buffers from those of devices before it.
    const std::uint64_t serial = NextSerial();
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int sampleRate = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    // Serials are not reused within the process, whereas a new context could get the address of a
    // destroyed one and be mistaken for it.
    static std::uint64_t NextSerial() {
        static std::uint64_t next = 0;
        return ++next;
    }

    ~OpenAlContext() {
        if (context) {
            // The order matters: a context must not be current when it is destroyed, and it must
            // be gone before its device is closed.
            if (Al().alcGetCurrentContext() == context) Al().alcMakeContextCurrent(nullptr);
            Al().alcDestroyContext(context);
        }
        if (device) Al().alcCloseDevice(device);
    }
};

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and the ALSA library below it write their own diagnostics to stderr when no device
// opens; the reason reaches the caller as one error text instead.
void QuietenLibraries() {
    // The initializer of the static runs the lambda once per process, on the first call.
    static const bool done = [] {
        // The last argument 0 keeps a log level that is already set in the environment.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // RTLD_NOLOAD gives a handle only if ALSA is already in the process, so this does not load
        // it.
        if (void* asound = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(asound, "snd_lib_error_set_handler"))) {
                set(IgnoreAlsaMessage);
            }
            // Gives back the reference that dlopen added; the library stays loaded for its other
            // users.
            dlclose(asound);
        }
        return true;
    }();
    (void)done;
}

// Loads OpenAL on the first device; throws saying why when it cannot be.
void RequireOpenAl() {
    std::string error;
    if (!LoadOpenAl(&error)) throw std::runtime_error(error);
}

std::string AlcErrorText(ALCdevice* device) {
    // Reading the error also clears it, so this works once per failure. A null device reads the
    // error of a failed open, when there is no device to ask.
    const ALCenum error = Al().alcGetError(device);
    const ALCchar* text = Al().alcGetString(device, error);
    return text ? text : "unknown error";
}

void MakeContext(OpenAlContext& c, const ALCint* attributes, const char* what) {
    c.context = Al().alcCreateContext(c.device, attributes);
    if (!c.context) throw std::runtime_error(std::string(what) + ": no context: " + AlcErrorText(c.device));
    if (!Al().alcMakeContextCurrent(c.context)) {
        throw std::runtime_error(std::string(what) +
                                 ": context cannot be made current: " + AlcErrorText(c.device));
    }
    ALCint rate = 0;
    Al().alcGetIntegerv(c.device, ALC_FREQUENCY, 1, &rate);
    // An output device learns its rate here, having started at 0; for loopback, the rate in effect
    // replaces the requested one. If the query yields nothing, the earlier value stands.
    if (rate > 0) c.sampleRate = rate;
    // Sounds are heard as they are: no distance model, the listener at the origin.
    Al().alDistanceModel(AL_NONE);
}

class OpenAlBuffer final : public ClipBuffer {
  public:
    OpenAlBuffer(const std::shared_ptr<OpenAlContext>& context, const PcmData& pcm) : context_(context) {
        // Drops any error left by an earlier call, so that the check below speaks only for this
        // buffer.
        Al().alGetError();
        Al().alGenBuffers(1, &id_);
        const ALenum format = pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
        // bytes. OpenAL copies the data, so `pcm` need not outlive the call.
        Al().alBufferData(id_, format, pcm.samples.data(),
                          static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
        if (const ALenum error = Al().alGetError(); error != AL_NO_ERROR) {
            // A constructor that throws gets no destructor call, so the buffer has to be deleted
            // here.
            Al().alDeleteBuffers(1, &id_);
            const ALchar* text = Al().alGetString(error);
            throw std::runtime_error(std::string("OpenAL refused the clip's samples: ") +
                                     (text ? text : "unknown error"));
        }
    }
    ~OpenAlBuffer() override {
        // Closing the device frees its buffers; only a live device's buffer is deleted here.
        auto context = context_.lock();
        // Ids belong to a context's device; under another device's context the same number could
        // name someone else's buffer.
        if (context && Al().alcGetCurrentContext() == context->context) Al().alDeleteBuffers(1, &id_);
    }
    ALuint Id() const noexcept { return id_; }

  private:
    // Weak, because a strong reference would keep the device open for as long as this buffer
    // exists.
    std::weak_ptr<OpenAlContext> context_;
    ALuint id_ = 0;
};

class OpenAlVoice final : public Voice {
  public:
    explicit OpenAlVoice(std::shared_ptr<OpenAlContext> context) : context_(std::move(context)) {
        Al().alGetError();
        Al().alGenSources(1, &source_);
        if (Al().alGetError() != AL_NO_ERROR) throw std::runtime_error("OpenAL has no free source");
        // A relative position of zero pins the source to the listener, so mono clips are not
        // panned to a side.
        Al().alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        Al().alSource3f(source_, AL_POSITION, 0, 0, 0);
    }
    ~OpenAlVoice() override {
        // Destroying a context frees its sources; only the current context's source is deleted here.
        if (Al().alcGetCurrentContext() != context_->context) return;
        Al().alSourceStop(source_);
        // Detaches the buffer, since OpenAL refuses to delete one that a source still uses. The
        // clip itself is released after this body.
        Al().alSourcei(source_, AL_BUFFER, 0);
        Al().alDeleteSources(1, &source_);
    }

    void SetClip(std::shared_ptr<AudioClip> clip) override {
        // Setting the same clip again returns before the stop, so it does not interrupt playback.
        if (clip == clip_) return;
        // OpenAL rejects a change of buffer on a source that is playing or paused.
        Al().alSourceStop(source_);
        ALuint buffer = 0;
        if (clip && clip->Samples() > 0) {
            auto& made = clip->BufferFor(context_->serial, [this](const PcmData& pcm) {
                return std::make_shared<OpenAlBuffer>(context_, pcm);
            });
            // The cast relies on the buffer kept under this serial having been made by the lambda
            // above.
            buffer = static_cast<OpenAlBuffer&>(made).Id();
        }
        Al().alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        // The old clip is let go only after the source has its new buffer. A clip without samples
        // is stored as null, which makes Play() do nothing.
        clip_ = buffer ? std::move(clip) : nullptr;
    }
    void SetGain(float gain) override {
        if (gain == gain_) return;
        gain_ = gain;
        Al().alSourcef(source_, AL_GAIN, gain);
    }
    void SetPitch(float pitch) override {
        if (pitch == pitch_) return;
        pitch_ = pitch;
        Al().alSourcef(source_, AL_PITCH, pitch);
    }
    void SetLoop(bool loop) override {
        if (loop == loop_) return;
        loop_ = loop;
        Al().alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void Play() override {
        // OpenAL resumes a paused source and restarts a playing one, the same behaviour as the
        // null voice.
        if (clip_) Al().alSourcePlay(source_);
    }
    void Pause() override { Al().alSourcePause(source_); }
    void Stop() override { Al().alSourceStop(source_); }
    bool IsPlaying() override {
        // This value stands if the query fails, so the voice then counts as not playing.
        ALint state = AL_STOPPED;
        Al().alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    double Time() override {
        ALfloat seconds = 0;
        Al().alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

  private:
    // Declared before `clip_` and therefore destroyed after it: a buffer that dies with the clip
    // still finds its context alive.
    std::shared_ptr<OpenAlContext> context_;
    ALuint source_ = 0;
    std::shared_ptr<AudioClip> clip_;
    // These and `loop_` match the defaults of a new OpenAL source. They have to, because the
    // setters skip a value equal to the stored one.
    float gain_ = 1, pitch_ = 1;
    bool loop_ = false;
};

}  // namespace

OpenAlDevice::OpenAlDevice(std::shared_ptr<OpenAlContext> context) : context_(std::move(context)) {}

OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenOutput(const std::string& deviceName) {
    RequireOpenAl();
    QuietenLibraries();
    auto c = std::make_shared<OpenAlContext>();
    // A null name asks OpenAL for its default device.
    c->device = Al().alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!c->device) {
        // OpenAL Soft reports a missing device as "out of memory"; the text below says what happened.
        throw std::runtime_error(deviceName.empty()
                                     ? "no audio output device could be opened"
                                     : "audio output device \"" + deviceName + "\" could not be opened");
    }
    MakeContext(*c, nullptr, "audio output device");
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(c)));
}

bool OpenAlDevice::LoopbackAvailable() {
    // Answers false when the library cannot be loaded, where the opening functions throw.
    if (!LoadOpenAl()) return false;
    return Al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int sampleRate) {
    RequireOpenAl();
    QuietenLibraries();
    if (!LoopbackAvailable()) throw std::runtime_error("OpenAL has no loopback device (ALC_SOFT_loopback)");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        Al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto c = std::make_shared<OpenAlContext>();
    c->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(Al().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !c->render) throw std::runtime_error("OpenAL's loopback functions are missing");
    c->device = open(nullptr);
    if (!c->device) throw std::runtime_error("OpenAL loopback device: " + AlcErrorText(nullptr));
    c->loopback = true;
    c->sampleRate = sampleRate;
    // Key and value pairs ended by 0. They fix the layout that Render() writes: float stereo, so
    // 512 frames fill 1024 floats.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    MakeContext(*c, attributes, "OpenAL loopback device");
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(c)));
}

std::unique_ptr<Voice> OpenAlDevice::CreateVoice() {
    return std::make_unique<OpenAlVoice>(context_);
}

void OpenAlDevice::SetListenerGain(float gain) {
    Al().alListenerf(AL_GAIN, gain);
}

std::string OpenAlDevice::DeviceName() const {
    if (context_->loopback) return "loopback";
    const ALCchar* name = Al().alcGetString(context_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "OpenAL device";
}

void OpenAlDevice::Render(float* out, int frames) {
    // `render` is set only for loopback, so on an output device the call below would go through a
    // null pointer.
    if (!context_->loopback) throw std::logic_error("only the loopback device renders on request");
    context_->render(context_->device, out, frames);
}

bool OpenAlDevice::IsLoopback() const noexcept {
    return context_->loopback;
}

int OpenAlDevice::SampleRate() const noexcept {
    return context_->sampleRate;
}

}  // namespace Audio
