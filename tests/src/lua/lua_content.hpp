#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace LuaTest {

// Lays out a content source in `source`: content.json with the "Lua" group (the game's scripts, and the
// second script root when the case has files there), an empty "UI" group and an empty "Sound" group, the
// case folder tests/src/lua/content/<caseName> when a name is given, and `extra` (asset path -> text). The
// runtime script comes from the content build (Core::Lua::BuiltInContent), as for any game.
// The bytes of a file of the test tree.
std::string ReadFile(const std::filesystem::path& path);

void WriteContentSource(const std::filesystem::path& source, const std::string& caseName,
                        const std::map<std::string, std::string>& extra = {});

}  // namespace LuaTest
