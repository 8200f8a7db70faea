// Reads arbitrary bytes as a UI package description; what reads writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "uipkg/package_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto desc =
            UIPkg::ReadPackage(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz");
        const std::string bytes = UIPkg::WritePackage(desc);
        if (UIPkg::WritePackage(UIPkg::ReadPackage(bytes, "Fuzz")) != bytes) __builtin_trap();
    } catch (const UIPkg::PackageFormatError&) {
    }
    return 0;
}
