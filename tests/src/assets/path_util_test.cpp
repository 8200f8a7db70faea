/*
 * Checks how bundle names and the folders around them are derived. The name test compares a table
 * of fixed values and needs no runtime, while the PathUtilTest cases read the streaming and data
 * folders of the running application and build their expected paths from those. One case swaps the
 * runtime halfway, because the path code keeps a folder between calls.
 */
#include <gtest/gtest.h>

#include "assets/path_util.hpp"
#include "engine/application.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Core::PathUtil;

class PathUtilTest : public TestSupport::RuntimeTest {
  protected:
    // Both helpers return forward slashes, the form in which the expected paths are put together.
    std::string Streaming() const { return Engine::Application::StreamingAssetsPath().generic_string(); }
    std::string Data() const { return Engine::Application::DataPath().generic_string(); }
};

// Expected names computed independently with python3: hashlib.md5, the first four digest bytes as a
// little-endian signed 32-bit integer, its absolute value.
TEST(PathUtilNames, BundleNamesMatchAnIndependentComputation) {
    // Packed bundles are stored under these names, so a changed result would leave existing
    // content unfindable. The rows include non-ASCII paths, a space and a comma.
    const struct {
        const char* group;
        const char* path;
        const char* expected;
    } cases[] = {
        {"Lua", "Assets/MainGame/Scripts/Lua/Core/Common/Main.lua", "201350752.ab"},
        {"Lua", "Lua_Manifest.txt", "2102322454.ab"},
        {"UI", "UI_Manifest.txt", "357272506.ab"},
        {"Sound", "Sound_Manifest.txt", "661602113.ab"},
        {"UI", "Assets/MainGame/RawResources/UIPanels/Login_fui.bytes", "809010352.ab"},
        {"Sound", "Assets/MainGame/Sounds/click.ogg", "1263569723.ab"},
        {"Lua", "Assets/MainGame/Scripts/Lua/中文/模块.lua", "1312204534.ab"},
        {"Scenes", "Assets/MainGame/Scenes/Level1.scene", "1159087260.ab"},
        {"", "", "257936320.ab"},
        {"UI", "Assets/a b/c,d.png", "595032360.ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathUtil::GetAssetBundleName(c.group, c.path), c.expected) << c.group << "," << c.path;
    }
}

TEST_F(PathUtilTest, RuntimePathsUseTheStreamingAssetsFolderAndLinux) {
    EXPECT_TRUE(PathUtil::UseAssetBundle());
    const std::string name = PathUtil::GetAssetBundleName("UI", "Assets/P1.bytes");
    // The path function expects the finished bundle name, not the asset path.
    EXPECT_EQ(PathUtil::GetAssetBundlePath("UI", name), Streaming() + "/Linux/UI/" + name);
    EXPECT_EQ(PathUtil::AssetBundleOutputPath("UI"), Streaming() + "/Linux/UI");
    EXPECT_EQ(PathUtil::AssetBundleOutputPath(), Streaming() + "/Linux");
}

// The folder part of bundle paths is kept between calls; a runtime with another folder must still be
// followed at once, including a folder whose spelling only differs at its end.
TEST_F(PathUtilTest, BundlePathsFollowANewStreamingAssetsFolder) {
    const std::string name = PathUtil::GetAssetBundleName("Lua", "Assets/M.lua");
    EXPECT_EQ(PathUtil::GetAssetBundlePath("Lua", name), Streaming() + "/Linux/Lua/" + name);
    // Going from "content2" to "content" makes the new path a prefix of the old one, which a
    // comparison of beginnings alone would miss.
    for (const char* folder : {"content2", "content", "other/content"}) {
        // The old runtime is destroyed before its successor is built. Plain assignment would
        // construct the new one while the old one still lived.
        runtime.reset();
        auto options = TestSupport::TestRuntimeOptions(dir);
        options.streamingAssetsDir = dir.Path() / folder;
        runtime = std::make_unique<Engine::Runtime>(options);
        EXPECT_EQ(PathUtil::GetAssetBundlePath("Lua", name),
                  (dir.Path() / folder).generic_string() + "/Linux/Lua/" + name)
            << folder;
    }
}

TEST_F(PathUtilTest, DevelopmentPathsDeriveFromTheDataFolder) {
    std::string project = Data();
    // Removes "/Assets", seven characters, wherever it occurs. The search restarts from the front
    // because a removal can join a new match: "/As/Assetssets" becomes "/Assets" and then nothing.
    for (auto pos = project.find("/Assets"); pos != std::string::npos; pos = project.find("/Assets")) {
        project.erase(pos, 7);
    }
    EXPECT_EQ(PathUtil::ProjectPath(), project);
    EXPECT_EQ(PathUtil::AssetManifestOutputPath("Lua"),
              Data() + "/MainGame/RawResources/Manifest/Linux/Lua_Manifest.txt");
    EXPECT_EQ(PathUtil::AssetManifestOutputDir(), Data() + "/MainGame/RawResources/Manifest");
    EXPECT_EQ(PathUtil::AssetManifestLogPath("Lua"), project + "/Logs/Lua_Manifest.txt");
    EXPECT_EQ(PathUtil::ExtraAssetsPath("UI"), project + "/ExtraAssets/Linux/UI");
    EXPECT_EQ(PathUtil::ExtraAssetsDir(), project + "/ExtraAssets/Linux");
    // Unlike the paths above, this one starts from the current working directory.
    EXPECT_EQ(PathUtil::BuildPackagePath(),
              std::filesystem::current_path().generic_string() + "/AppPackages/Linux");
}

TEST_F(PathUtilTest, FullPathToAssetPathTurnsABackslashPathUnderTheDataFolderIntoAnAssetPath) {
    std::string windowsStyle = Data() + "/MainGame/Scripts/Main.lua";
    std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
    EXPECT_EQ(PathUtil::FullPathToAssetPath(windowsStyle), "Assets/MainGame/Scripts/Main.lua");
    // A path outside the data folder still gets forward slashes but keeps its full length.
    EXPECT_EQ(PathUtil::FullPathToAssetPath("/elsewhere\\x.txt"), "/elsewhere/x.txt");
}

}  // namespace
