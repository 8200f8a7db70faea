/*
 * Checks the text form of a group's manifest, one "path|bundle" line per asset, and the ways of
 * reading it back. Writing and reading are separate sides: AddInfo feeds ToString, while Read
 * fills the map of paths. The later tests put such text into a bundle built in memory and let the
 * constructor find it by the group's name.
 */
#include <gtest/gtest.h>

#include "assets/asset_manifest.hpp"
#include "content/asset_bundle.hpp"
#include "content/bundle_format.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Core::FS::AssetManifest;
using Core::FS::AssetManifestInfo;
using Core::FS::ManifestException;

// A load failure comes back as a null pointer with the reason in `error`. The EXPECT prints that
// reason, and the null is still returned to the caller.
std::shared_ptr<Engine::AssetBundle> BundleWith(const std::string& name, const std::string& text) {
    Engine::BundleWriter writer;
    writer.Add(name, Engine::AssetType::Text, text, true);
    std::string error;
    auto bundle = Engine::AssetBundle::LoadFromMemory(writer.Finish(), "mem.ab", error);
    EXPECT_TRUE(bundle) << error;
    return bundle;
}

TEST(AssetManifest, WritesLinesJoinedByLineFeedsWithNothingAfterTheLast) {
    AssetManifest manifest("Lua");
    EXPECT_EQ(manifest.ToString(), "");
    manifest.AddInfo(AssetManifestInfo("a", "1"));
    manifest.AddInfo(AssetManifestInfo("b", "2"));
    EXPECT_EQ(manifest.ToString(), "a|1\nb|2");
    // A single entry ends with a line feed, but the whole manifest leaves out the last one:
    // "a|1\nb|2", not "a|1\nb|2\n".
    EXPECT_EQ(AssetManifestInfo("a", "1").ToString(), "a|1\n");
    EXPECT_TRUE(manifest.assetMap.empty()) << "the writer side fills no map";
}

TEST(AssetManifest, ReadsLinesLaterOnesWinningAndExtraPiecesIgnored) {
    AssetManifest manifest("Lua");
    // Keys a, b and c remain. The second "a" replaces 1 by 3, the third piece after "c|4" is
    // dropped, and the empty line and the one without a bar add nothing.
    manifest.Read("a|1\nb|2\na|3\nc|4|extra\n\nno bar here");
    EXPECT_EQ(manifest.assetMap.size(), 3u);
    EXPECT_EQ(manifest.assetMap.at("a"), "3");
    EXPECT_EQ(manifest.assetMap.at("c"), "4");
}

TEST(AssetManifest, PathCheckIsExactAndCaseSensitive) {
    AssetManifest manifest("Lua");
    manifest.Read("Assets/Lua/Main.lua|1.ab");
    EXPECT_TRUE(manifest.CheckValidAssetPath("Assets/Lua/Main.lua"));
    // One near miss for each way of being lenient: other case, backslashes, a trailing space and a
    // parent folder.
    for (const char* other :
         {"assets/lua/main.lua", "Assets\\Lua\\Main.lua", "Assets/Lua/Main.lua ", "Assets/Lua"}) {
        EXPECT_FALSE(manifest.CheckValidAssetPath(other)) << other;
    }
}

class AssetManifestBundleTest : public TestSupport::RuntimeTest {};

TEST_F(AssetManifestBundleTest, ReadsTheGroupsTextFromABundle) {
    auto bundle = BundleWith("UI_Manifest.txt", "a|1\nb|2");
    // The group name picks the entry: "UI" looks for "UI_Manifest.txt".
    AssetManifest manifest("UI", bundle.get());
    EXPECT_EQ(manifest.pkgName, "UI");
    EXPECT_EQ(manifest.assetMap.size(), 2u);
}

TEST_F(AssetManifestBundleTest, MissingTextOrBundleThrowsNamingTheGroup) {
    // A sound bundle of another group: the error must name the group, the bundle as called in
    // LoadFromMemory and the entry looked for.
    auto other = BundleWith("Lua_Manifest.txt", "a|1");
    try {
        AssetManifest manifest("UI", other.get());
        FAIL() << "no UI manifest in the bundle";
    } catch (const ManifestException& e) {
        EXPECT_NE(std::string(e.what()).find("\"UI\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("mem.ab"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("UI_Manifest.txt"), std::string::npos) << e.what();
    }
    // No bundle at all is reported by the same exception type, so one handler covers both.
    EXPECT_THROW(AssetManifest("UI", nullptr), ManifestException);
}

}  // namespace
