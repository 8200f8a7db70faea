/*
 * Checks how the manager of an asset group turns listed paths into cached objects, plain text and
 * scenes. The fixture writes a small source tree and packs it into the folder the runtime reads; a
 * manager then takes the group's list from its manifest bundle and finds each asset in a bundle of
 * its own. Tests remove, damage or replace bundle files between calls to tell what comes from the
 * cache and what from the disk. Three kinds of failure stay apart: an unlisted path is silent, an
 * unusable bundle is logged, and a missing manifest throws.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "assets/asset_manager.hpp"
#include "assets/content_packer.hpp"
#include "assets/path_util.hpp"
#include "assets/resources_manager.hpp"
#include "assets/scene_object.hpp"
#include "content_files.hpp"
#include "engine/node.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Core::PathUtil;
using Core::FS::AssetManager;
using Core::FS::ManifestException;

// These strings serve twice, as file paths below `src` and as manifest keys, which are compared
// exactly, case included.
const char* const kMain = "Assets/Game/Lua/Main.lua";
const char* const kHero = "Assets/Game/Lua/Hero.prefab";
const char* const kLevel = "Assets/Game/Lua/Level1.scene";

using ContentTest::Read;
using ContentTest::Write;

// Content of one group "Lua" packed into the runtime's streaming-assets folder.
class AssetManagerTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        // The base SetUp comes first, and the tests make their managers after this SetUp: a
        // manager reads the manifest in its constructor and throws when there is none.
        RuntimeTest::SetUp();
        const fs::path src = dir.Path() / "src";
        Write(src / "content.json", R"({"groups": {"Lua": ["Assets/Game/Lua"]}})");
        Write(src / kMain, "return {start = function() end}");
        Write(src / "Assets/Game/Lua/Other.lua", "return 2");
        Write(src / kHero, R"({"name": "Hero", "children": [{"name": "Sword"}]})");
        Write(src / kLevel, R"({"roots": [{"name": "Ground"}]})");
        Core::FS::PackContent({src, dir.Path() / "content", "Linux", {}});
    }

    // The file name is derived from the group and the asset path and not from the content, so a
    // test can find a bundle without reading the manifest.
    fs::path BundleFile(const std::string& assetPath) const {
        return PathUtil::GetAssetBundlePath("Lua", PathUtil::GetAssetBundleName("Lua", assetPath));
    }
};

TEST_F(AssetManagerTest, LoadsListedPathsOnceAndCachesThem) {
    AssetManager manager("Lua");
    EXPECT_TRUE(manager.CheckValidAssetPath(kMain));
    auto first = manager.Load<Engine::TextAsset>(kMain);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Get<Engine::TextAsset>());
    EXPECT_EQ(first->Get<Engine::TextAsset>()->Bytes(), "return {start = function() end}");
    EXPECT_EQ(first->fileName, "Main.lua");
    EXPECT_EQ(first->abPath, BundleFile(kMain).string());

    fs::remove(BundleFile(kMain));  // the second load must not need the file
    // A cached path is answered before the type is looked at, so asking for a texture still gives
    // the text object from the first load.
    auto second = manager.Load<Engine::Texture2D>(kMain);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->type == Engine::TypeOf<Engine::TextAsset>()) << "keeps the type of the first load";
    EXPECT_TRUE(manager.Load(kMain)->Get<Engine::Object>()) << "an untyped get yields the asset";
}

TEST_F(AssetManagerTest, UnlistedPathIsEmptyAndSilent) {
    AssetManager manager("Lua");
    TestSupport::LogCapture log;
    EXPECT_FALSE(manager.Load("Assets/Game/Lua/Missing.lua"));
    // This differs from kMain only in case and therefore counts as unlisted.
    EXPECT_FALSE(manager.Load("assets/game/lua/main.lua"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AssetManagerTest, PrefabGetMakesANewNodeTreeEachCall) {
    AssetManager manager("Lua");
    auto hero = manager.Load<Engine::Node>(kHero);
    ASSERT_TRUE(hero);
    // The loaded object keeps the prefab, and each Get builds a tree from it, so changing one hero
    // does not touch the other.
    auto a = hero->Get<Engine::Node>();
    auto b = hero->Get<Engine::Node>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Hero");
    EXPECT_NE(b->FindChild("Sword"), nullptr);
}

TEST_F(AssetManagerTest, SceneLoadsByNameThroughItsSceneObject) {
    AssetManager manager("Lua");
    TestSupport::LogCapture log;
    auto level = manager.Load<Core::FS::SceneObject>(kLevel);
    ASSERT_TRUE(level);
    // A scene has no asset object to hand out, so the null-asset line is logged although the
    // returned object is good and its Get yields the scene.
    EXPECT_EQ(log.CountContaining(std::string("Asset is null path:") + kLevel), 1u);
    EXPECT_EQ(log.Lines().size(), 1u) << "opening a scene's bundle is no error";
    auto scene = level->Get<Core::FS::SceneObject>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->sceneName, "Level1");
    scene->Load(true);
    EXPECT_EQ(runtime->ActiveScene().Name(), "Level1");
    EXPECT_NE(Engine::Node::Find("Ground"), nullptr);
    // With false the scene is added beside the one already loaded; it is there after the next
    // frame. The count is 1 keep-across scene + 2 times Level1 = 3.
    scene->LoadAsync(false);
    Frames(1);
    EXPECT_EQ(runtime->Scenes().size(), 3u) << "keep-across scene and Level1 twice";
}

// ReadText serves listed text straight from its bundle and keeps nothing; whatever it cannot serve so
// (unlisted, another type, a scene's bundle, an object already cached) it leaves to Load, silently.
TEST_F(AssetManagerTest, ReadTextServesListedTextWithoutCachingAnObject) {
    AssetManager manager("Lua");
    TestSupport::LogCapture log;
    const auto read = [&](const char* path) {
        std::vector<std::uint8_t> bytes;
        // A refusal gets a text of its own, so that it cannot be mistaken for an empty file.
        return manager.ReadText(path, bytes) ? std::string(bytes.begin(), bytes.end()) : "<refused>";
    };
    EXPECT_EQ(read(kMain), "return {start = function() end}");
    EXPECT_EQ(read("Assets/Game/Lua/Other.lua"), "return 2");
    EXPECT_EQ(read("Assets/Game/Lua/Missing.lua"), "<refused>");
    EXPECT_EQ(read(kHero), "<refused>");
    EXPECT_EQ(read(kLevel), "<refused>");
    EXPECT_TRUE(log.Lines().empty());

    // With the file gone a kept copy would be the only source, so the refusal shows that there is
    // none.
    fs::remove(BundleFile(kMain));
    EXPECT_EQ(read(kMain), "<refused>") << "nothing was kept from the first read";
    auto object = manager.Load<Engine::TextAsset>(kMain);
    ASSERT_TRUE(object);
    // A failed load of a listed path still gives an object, with nothing in `raw`, so callers have
    // to test both.
    EXPECT_FALSE(object->raw);
    EXPECT_EQ(log.CountContaining(std::string("Asset is null path:") + kMain), 1u);

    auto other = manager.Load<Engine::TextAsset>("Assets/Game/Lua/Other.lua");
    ASSERT_TRUE(other && other->raw);
    EXPECT_EQ(read("Assets/Game/Lua/Other.lua"), "<refused>") << "a cached object is the one to serve";
}

// The bundle folder follows the streaming assets folder, as each object's bundle path does.
TEST_F(AssetManagerTest, ReadTextFollowsTheStreamingAssetsFolder) {
    AssetManager manager("Lua");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(manager.ReadText(kMain, bytes));
    TestSupport::TempDir other;
    Write(other.Path() / "src/content.json", R"({"groups": {"Lua": ["Assets/Game/Lua"]}})");
    Write(other.Path() / "src" / kMain, "return 'other'");
    Core::FS::PackContent({other.Path() / "src", other.Path() / "content", "Linux", {}});
    // The old runtime is ended before the next is made. The assignment alone would build the new
    // one while the old one still lived.
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(TestSupport::TestRuntimeOptions(other));
    // `manager` outlives the first runtime and still lists kMain from its first manifest; only the
    // folder is looked up anew. The buffer held the first text, so the exact match also shows that
    // ReadText replaces what was there and does not append.
    ASSERT_TRUE(manager.ReadText(kMain, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "return 'other'");
}

TEST(SceneObjectName, IsTheLastSegmentWithoutExtension) {
    EXPECT_EQ(Core::FS::SceneObject("Assets/Scenes/World/Level2.scene").sceneName, "Level2");
    EXPECT_EQ(Core::FS::SceneObject("Level3").sceneName, "Level3");
    // The dot in the folder "a.b" must not be taken for the start of the extension.
    EXPECT_EQ(Core::FS::SceneObject("Assets/a.b/Level4.level").sceneName, "Level4");
}

// A listed asset whose bundle is unusable: an empty object, the reason naming the file, then the
// null-asset line; once only, as the failed object is cached.
TEST_F(AssetManagerTest, DamagedBundleYieldsEmptyWithTheReason) {
    // A null `damage` stands for removing the file. The others hit different checks: three bytes
    // cut off change the length, one flipped bit keeps the length and shows only in the checksum,
    // byte 8 set to 9 is reported as the version, and the last replaces the file altogether.
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "No such file"},
        {"truncated", [](std::string& b) { b.resize(b.size() - 3); }, "truncated"},
        {"corrupted", [](std::string& b) { b.back() ^= 0x40; }, "checksum"},
        {"wrong version", [](std::string& b) { b[8] = 9; }, "version 9"},
        {"foreign", [](std::string& b) { b = "-- just a Lua file\n"; }, "not a bundle"},
    };
    for (const auto& c : cases) {
        // The calls stay in balance: the test framework's own SetUp is ended here in the first
        // round, and its own TearDown ends the last round.
        TearDown();  // a fresh runtime and freshly packed content for each case
        SetUp();
        // The manager is made while the files are still whole, and only the bundle of kMain is
        // damaged, so the manifest is not what fails.
        AssetManager manager("Lua");
        const fs::path file = BundleFile(kMain);
        if (c.damage) {
            std::string bytes = Read(file);
            c.damage(bytes);
            Write(file, bytes);
        } else {
            fs::remove(file);
        }
        TestSupport::LogCapture log;
        auto object = manager.Load<Engine::TextAsset>(kMain);
        ASSERT_TRUE(object) << c.what;
        EXPECT_FALSE(object->raw) << c.what;
        EXPECT_FALSE(object->Get<Engine::TextAsset>()) << c.what;
        // This second load finds the failed object in the cache and adds no lines: the two
        // expected below come from the first.
        manager.Load(kMain);
        const auto lines = log.Messages();
        ASSERT_EQ(lines.size(), 2u) << c.what;
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_EQ(lines[1], std::string("Asset is null path:") + kMain);
    }
}

TEST_F(AssetManagerTest, GroupWithoutAManifestFailsNamingGroupAndFile) {
    // The manifest is stored as a bundle like an asset, under the name of its group plus
    // "_Manifest.txt".
    const fs::path manifestBundle = BundleFile("Lua_Manifest.txt");
    for (bool foreign : {false, true}) {
        // The second round puts the bundle of kMain under the manifest's name: it opens well but
        // has no manifest text inside, and the error must name the same file.
        if (foreign) {
            // A valid bundle that holds something else.
            fs::copy_file(BundleFile(kMain), manifestBundle, fs::copy_options::overwrite_existing);
        } else {
            fs::remove(manifestBundle);
        }
        try {
            AssetManager manager("Lua");
            FAIL() << "created without a manifest";
        } catch (const ManifestException& e) {
            EXPECT_NE(std::string(e.what()).find("\"Lua\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(manifestBundle.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(AssetManagerTest, ResourcesManagerMakesOneManagerPerGroupAndPropagatesFailures) {
    auto* resources = Core::FS::ResourcesManager::GetInstance();
    AssetManager* lua = resources->Get("Lua");
    EXPECT_EQ(resources->Get("Lua"), lua);
    EXPECT_EQ(lua->PkgName(), "Lua");
    // A failure passes through Get as an exception, so callers do not get a null manager. "Sound"
    // is no group of this content.
    EXPECT_THROW(resources->Get("lua"), ManifestException) << "group names are compared exactly";
    EXPECT_THROW(resources->Get("Sound"), ManifestException);
}

}  // namespace
