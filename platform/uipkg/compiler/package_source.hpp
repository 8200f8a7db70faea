#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "uipkg/package_format.hpp"

namespace UIPkg {

// A package source that cannot be built; the message starts with "file:line:column: ".
class PackageSourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The file that marks a folder as a package source.
inline constexpr const char* PACKAGE_SOURCE_FILE = "package.json";
inline constexpr int MAX_ATLAS_SIZE = 2048;

struct CompiledPackage {
    struct Atlas {
        std::string fileName;  // "Demo_atlas0.png"
        std::string png;       // the encoded picture
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::string name;
    std::string description;  // the "<name>_fui.bytes" contents
    PackageDesc desc;
    std::vector<Atlas> atlases;
    std::vector<std::filesystem::path> inputs;  // every file read
};

// True when `folder` holds a package.json.
bool IsPackageSource(const std::filesystem::path& folder);

// Builds the package source in `folder` (its name is the package's): reads package.json, checks it,
// packs the images it names into atlases of at most MAX_ATLAS_SIZE pixels square and writes the
// description. Images are read as regular files that, links followed, lie within `root` (the content
// source; the folder itself when empty). Throws PackageSourceError naming the file and position at fault.
CompiledPackage CompilePackageSource(const std::filesystem::path& folder,
                                     const std::filesystem::path& root = {});

}  // namespace UIPkg
