#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assets/content_packer.hpp"

namespace Core::Lua {

// What the content build adds to every game: the binding layer's runtime script, in the "Lua" group
// under the second script root.
std::vector<FS::BuiltInAsset> BuiltInContent();

// The content groups whose manifests the host reads at start-up ("Lua", "UI", "Sound"): the content
// build writes each, empty when a game has nothing for it.
std::vector<std::string> StandardGroups();

// PackOptions for a game: its source and output with the built-in content and the standard groups.
FS::PackOptions GamePackOptions(const std::filesystem::path& source, const std::filesystem::path& out,
                                const std::string& platform = "Linux");

}  // namespace Core::Lua
