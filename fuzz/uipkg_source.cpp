// Builds arbitrary bytes as a UI package source's package.json: every input is a package or a
// PackageSourceError, and a built description reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "uipkg/compiler/package_source.hpp"

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char base[] = "/tmp/kestrune-fuzz-uipkg-XXXXXX";
    if (!mkdtemp(base)) std::abort();
    Folder() = std::filesystem::path(base) / "Fuzz";
    std::filesystem::create_directories(Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(Folder() / UIPkg::PACKAGE_SOURCE_FILE, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const auto compiled = UIPkg::CompilePackageSource(Folder());
        UIPkg::ReadPackage(compiled.description, "Fuzz");
    } catch (const UIPkg::PackageSourceError&) {
    } catch (const UIPkg::PackageFormatError&) {
        __builtin_trap();  // the compiler wrote what the reader refuses
    }
    return 0;
}
