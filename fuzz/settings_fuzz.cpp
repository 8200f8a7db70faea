// The settings reader on arbitrary text: it either reads the settings or throws SettingsError, and no
// message quotes a secret's value, however the text around it is damaged.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/settings.hpp"

namespace {
constexpr std::string_view kSecret = "Qz7SecretValueQz7";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        Engine::Settings::Parse(text, "fuzz.json");
    } catch (const Engine::SettingsError&) {
    }
    // The same text as the rest of a file whose first value is a secret.
    for (std::string_view key : {"aesPassword", "hmacKey"}) {
        std::string file = "{\"" + std::string(key) + "\": \"" + std::string(kSecret);
        file += text;
        try {
            const auto settings = Engine::Settings::Parse(file, "fuzz.json");
            static_cast<void>(settings);
        } catch (const Engine::SettingsError& e) {
            if (std::string_view(e.what()).find("Qz7Secret") != std::string_view::npos) __builtin_trap();
        }
    }
    return 0;
}
