#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_device.hpp"

namespace Audio {

// Which device plays: OpenAL Soft's output, the null device, or OpenAL when a device opens and null
// otherwise.
enum class Backend { Auto, OpenAL, Null };

// "auto", "openal" or "null"; nothing for any other text.
std::optional<Backend> ParseBackend(std::string_view text);
const char* BackendText(Backend backend);

// The device every AudioSource plays through. Main thread only.
class AudioSystem {
  public:
    // The installed device; a null device on the engine clock when none was installed.
    static AudioDevice& Device();
    // Replaces the device (nullptr: back to none). Sources made before keep their old voices.
    static void Install(std::shared_ptr<AudioDevice> device);
    static bool HasDevice() noexcept;

    struct Opened {
        std::shared_ptr<AudioDevice> device;
        // Set when Auto fell back to the null device: why no output device opened.
        std::string warning;
    };
    // Opens the device for `backend`. OpenAL throws std::runtime_error saying why when no output
    // device opens; Auto then falls back to the null device and says why in `warning`.
    static Opened Open(Backend backend);

    // The listener gain over every source, kept across device changes.
    static float ListenerGain() noexcept;
    static void ListenerGain(float gain);
};

}  // namespace Audio
