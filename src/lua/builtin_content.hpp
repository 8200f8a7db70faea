#pragma once

#include <vector>

#include "assets/content_packer.hpp"

namespace Core::Lua {

// What the content build adds to every game: the binding layer's runtime script, in the "Lua" group
// under the second script root.
std::vector<FS::BuiltInAsset> BuiltInContent();

}  // namespace Core::Lua
