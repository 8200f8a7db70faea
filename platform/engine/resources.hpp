#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The built-in resources folder: files addressed by their path below the folder, without extension.
struct Resources {
    static std::filesystem::path Root();
    // The file for `path` (first match in name order when several extensions exist), or empty.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    // The bytes of a text resource, or empty when there is none.
    static std::optional<std::string> LoadText(std::string_view path);
    // Every file in the folder `path`, as resource paths without extension, in name order.
    static std::vector<std::string> List(std::string_view folder);
};

}  // namespace Engine
