#include "lua_content.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace LuaTest {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteContentSource(const fs::path& source, const std::string& caseName,
                        const std::map<std::string, std::string>& extra) {
    const std::string runtimeRoot = KESTRUNE_LUABIND_SCRIPT_ROOT;
    fs::create_directories(source / "Assets/MainGame/Scripts/Lua");
    fs::create_directories(source / "Assets/MainGame/RawResources/UIPanels");
    fs::create_directories(source / "Assets/MainGame/Sounds");
    if (!caseName.empty()) {
        // The helpers every test game may require ("Test.Check"), then the case's own scripts.
        fs::copy(fs::path(LUA_TEST_CONTENT_DIR) / "shared", source,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path folder = fs::path(LUA_TEST_CONTENT_DIR) / caseName;
        if (!fs::is_directory(folder)) throw std::runtime_error("no test content " + folder.string());
        fs::copy(folder, source, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    for (const auto& [path, text] : extra) {
        fs::create_directories((source / path).parent_path());
        std::ofstream(source / path, std::ios::binary) << text;
    }
    // The content build adds the runtime script by itself; the second root is listed only when the
    // case puts scripts of its own there.
    std::ofstream(source / "content.json")
        << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua")"
        << (fs::is_directory(source / runtimeRoot) ? R"(, ")" + runtimeRoot + R"(")" : std::string())
        << R"(], "UI": ["Assets/MainGame/RawResources/UIPanels"], "Sound": ["Assets/MainGame/Sounds"]}})";
}

}  // namespace LuaTest
