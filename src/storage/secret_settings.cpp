#include "storage/secret_settings.hpp"

#include "base/exceptions.hpp"
#include "engine/application.hpp"

namespace Core::SecretSettings {

namespace {

// The message carries the setting and variable names but no part of the secret.
const std::string& Require(const Engine::Secret& secret, const char* what, const char* setting,
                           const char* variable) {
    if (secret.Empty()) {
        throw Engine::InvalidOperationException(std::string(what) + " is not set: set \"" + setting +
                                                "\" in the settings file or " + variable +
                                                " in the environment.");
    }
    return secret.Reveal();
}

}  // namespace

const std::string& AesPassword() {
    return Require(Engine::Application::GetSettings().aesPassword, "The AES default password", "aesPassword",
                   "KESTRUNE_AES_PASSWORD");
}

const std::string& HmacKey() {
    return Require(Engine::Application::GetSettings().hmacKey, "The HMAC key", "hmacKey",
                   "KESTRUNE_HMAC_KEY");
}

}  // namespace Core::SecretSettings
