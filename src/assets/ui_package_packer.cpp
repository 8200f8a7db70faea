/*
 * Compiles a UI package source folder and returns the results in memory, the description first and
 * then the atlases, without writing files itself.
 */
#include "assets/ui_package_packer.hpp"

#include "assets/content_packer.hpp"
#include "uipkg/compiler/package_source.hpp"

namespace Core::FS {

bool IsUIPackageSource(const std::filesystem::path& folder) {
    return UIPkg::IsPackageSource(folder);
}

std::vector<BuiltUIAsset> BuildUIPackageSource(const std::filesystem::path& folder,
                                               const std::filesystem::path& source) {
    UIPkg::CompiledPackage compiled;
    try {
        compiled = UIPkg::CompilePackageSource(folder, source);
    } catch (const UIPkg::PackageSourceError& e) {
        throw PackException(e.what());
    }
    // Computed from the path text alone: folder "/src/UI/Login" under source "/src" gives "UI", so
    // a package named Login becomes "UI/Login_fui.bytes".
    const std::filesystem::path beside = folder.parent_path().lexically_relative(source);
    std::vector<BuiltUIAsset> out;
    out.push_back(
        {(beside / (compiled.name + "_fui.bytes")).generic_string(), std::move(compiled.description)});
    for (auto& atlas : compiled.atlases)
        out.push_back({(beside / atlas.fileName).generic_string(), std::move(atlas.png)});
    return out;
}

}  // namespace Core::FS
