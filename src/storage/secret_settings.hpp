#pragma once

#include <string>

namespace Core::SecretSettings {

// The running application's AES default password and HMAC key. Each throws
// Engine::InvalidOperationException naming the setting and its environment variable when it is not set.
const std::string& AesPassword();
const std::string& HmacKey();

}  // namespace Core::SecretSettings
