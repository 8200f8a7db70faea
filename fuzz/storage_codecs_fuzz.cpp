// UrlCoderUtil.Decode, Base64ToHex, HexToBase64 and DecryptString on arbitrary text: no crash, no
// undefined behaviour, only the documented errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/log.hpp"
#include "storage/aes_util.hpp"
#include "storage/base64.hpp"
#include "storage/base64_util.hpp"
#include "storage/codec_errors.hpp"
#include "storage/url_coder_util.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::ConfigureSinks(false);  // the error lines of bad input would flood the output
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string decoded = Core::UrlCoderUtil::Decode(text);
    if (Core::UrlCoderUtil::Decode(Core::UrlCoderUtil::Encode(decoded)) != decoded) __builtin_trap();
    std::string hex = Core::Base64Util::Base64ToHex(text);
    if (!hex.empty() && Core::Base64Util::Base64ToHex(Core::Base64Util::HexToBase64(hex)) != hex) {
        __builtin_trap();
    }
    Core::Base64Util::HexToBase64(text);
    try {
        Core::AesUtil::DecryptString(text, "fuzz");
    } catch (const Core::FormatException&) {
    } catch (const Core::CryptographicException&) {
    }
    return 0;
}
