/*
 * Packs a small UI source folder with the content packer, then runs the shared UIPackageManager
 * against the packed result. The tests follow a package from its first request, through failed
 * loads, to the release of its textures, and also cover pictures and fonts taken from the same
 * group. Order matters in the setup: source files are written first, then packed, and the manager
 * is asked for last. Loaded packages and the loader's error sign live in static state, so the
 * teardown clears them to keep one test from changing the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/content_packer.hpp"
#include "assets/uipackage_manager.hpp"
#include "content_files.hpp"
#include "gui/font_cache.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "uipkg_test_util.hpp"

namespace {

namespace fs = std::filesystem;
using Core::UIPackage::UIPackageManager;

const char* const kUiPath = "Assets/MainGame/RawResources/UIPanels";

const char* const kKit = R"({"components": [
  {"name": "Main", "width": 100, "height": 100, "children": [
    {"type": "image", "name": "red", "image": "red.png"},
    {"type": "loader", "name": "pic"}
  ]},
  {"name": "Sign", "width": 10, "height": 10}
]})";

// A "UI" group with the package source Kit, a corrupted description, a font and a text file, packed
// into the runtime's streaming-assets folder.
class UIPackageManagerTest : public TestSupport::RuntimeTest {
  protected:
    // The base SetUp must run first, because the paths below are built from its directory. A file
    // written after PackContent would not be in the packed group.
    void SetUp() override {
        RuntimeTest::SetUp();
        const fs::path src = dir.Path() / "src";
        ContentTest::Write(src / "content.json",
                           R"({"groups": {"UI": ["Assets/MainGame/RawResources/UIPanels"]}})");
        UIPkgTest::WriteKit(src / kUiPath, kKit);
        // Five bytes are enough to be found as a description but not to be read to the end, so the
        // load stops with the "truncated" error.
        ContentTest::Write(src / kUiPath / "Broken_fui.bytes", "KFUI\x01");
        ContentTest::Write(src / kUiPath / "notes.txt", "not a picture");
        fs::create_directories(src / kUiPath / "Fonts");
        fs::copy_file(Gui::DEFAULT_FONT, src / kUiPath / "Fonts/Title.ttf");
        Core::FS::PackContent({src, dir.Path() / "content", "Linux"});
        manager = UIPackageManager::Instance();
    }
    // Packages and the error sign are cleared while the runtime still exists; the base teardown
    // comes last.
    void TearDown() override {
        UIPkg::UIPackage::RemoveAllPackages();
        UIPkg::UIConfig::loaderErrorSign.clear();
        RuntimeTest::TearDown();
    }
    UIPackageManager* manager = nullptr;
};

// CreateObject on an unloaded package loads it on the way. The count of descriptions read then
// stays at 1 through two explicit loads, so repeats are answered without reading again.
TEST_F(UIPackageManagerTest, LoadsEachPackageOnceAndCreateObjectLoadsItFirst) {
    EXPECT_EQ(manager->UiPath(), kUiPath);
    EXPECT_FALSE(manager->IsLoaded("Kit"));
    auto* main = dynamic_cast<UIPkg::UIComponent*>(manager->CreateObject("Kit", "Main"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(manager->IsLoaded("Kit"));
    EXPECT_EQ(manager->DescriptionsRead(), 1);
    manager->LoadPackage("Kit");
    manager->LoadPackage("Kit");
    EXPECT_EQ(manager->DescriptionsRead(), 1);
    // An unknown component in a loaded package gives null, not an exception.
    EXPECT_EQ(manager->CreateObject("Kit", "Nothing"), nullptr);
    // The atlas comes from the same group, by "{uiPath}/{file}{extension}".
    EXPECT_NE(UIPkg::UIPackage::GetByName("Kit")->GetSprite("red.png"), nullptr);
}

// The loop runs the same failing load twice: the second attempt must throw again, which shows that
// a failure leaves no half-loaded entry behind.
TEST_F(UIPackageManagerTest, MissingOrBrokenDescriptionsFailNamingThePackageAndAreTriedAgain) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            manager->LoadPackage("Absent");
            ADD_FAILURE() << "loaded";
        } catch (const Core::UIPackage::UIPackageException& e) {
            EXPECT_NE(std::string(e.what()).find("UI package \"Absent\": no description "
                                                 "Assets/MainGame/RawResources/UIPanels/Absent_fui.bytes"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(manager->IsLoaded("Absent"));
    }
    // A description that does not exist is not counted as read, even after two attempts.
    EXPECT_EQ(manager->DescriptionsRead(), 0);
    // Here the file exists but cannot be parsed, so the exception type differs; the message still
    // starts from the package name.
    try {
        manager->LoadPackage("Broken");
        ADD_FAILURE() << "loaded";
    } catch (const UIPkg::PackageFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("UI package \"Broken\": truncated"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(manager->IsLoaded("Broken"));
}

TEST_F(UIPackageManagerTest, LoaderTakesAssetPathsFromTheUIGroup) {
    // Set before any load fails, since the missing picture below is expected to show this
    // component.
    UIPkg::UIConfig::loaderErrorSign = "ui://Kit/Sign";
    auto* main = dynamic_cast<UIPkg::UIComponent*>(manager->CreateObject("Kit", "Main"));
    auto* pic = dynamic_cast<Core::UIPackage::UIPackageLoader*>(main->GetChild("pic"));
    ASSERT_NE(pic, nullptr) << "the manager makes its loader class the packages' loader";
    TestSupport::LogCapture log;

    pic->Url(std::string(kUiPath) + "/Kit_atlas0.png");
    EXPECT_TRUE(pic->HasContent());
    ASSERT_NE(pic->Texture(), nullptr);
    EXPECT_GT(pic->Texture()->Width(), 0);

    // An absent asset logs one line, leaves the loader empty and shows the error sign.
    pic->Url(std::string(kUiPath) + "/missing.png");
    EXPECT_EQ(
        log.CountContaining("Load Texture2D Asset Is NUll:Assets/MainGame/RawResources/UIPanels/missing.png"),
        1u);
    EXPECT_FALSE(pic->HasContent());
    EXPECT_TRUE(pic->ErrorSignShown());

    // This asset exists but is no texture. It logs a different line and shows no sign, so the sign
    // from the previous URL must also have gone.
    pic->Url(std::string(kUiPath) + "/notes.txt");
    EXPECT_EQ(log.CountContaining("Texture2D Is Null:Assets/MainGame/RawResources/UIPanels/notes.txt"), 1u);
    EXPECT_FALSE(pic->HasContent());
    EXPECT_FALSE(pic->ErrorSignShown());
}

// "…/Fonts/Title.ttf" is registered as "Title": folder and extension are both cut off, and a
// lookup with the extension finds nothing.
TEST_F(UIPackageManagerTest, RegisterFontUsesTheFileNameWithoutFolderAndExtension) {
    manager->RegisterFont(std::string(kUiPath) + "/Fonts/Title.ttf");
    auto font = UIPkg::FontManager::GetFont("Title");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name(), "Title");
    EXPECT_TRUE(Gui::FontCache::Available(font->RendererKey()));
    EXPECT_EQ(UIPkg::FontManager::GetFont("Title.ttf"), nullptr);
    manager->RegisterFont(std::string(kUiPath) + "/Fonts/Missing.ttf");  // nothing, and no failure
    EXPECT_EQ(UIPkg::FontManager::GetFont("Missing"), nullptr);
}

TEST_F(UIPackageManagerTest, PackageTexturesAreHandedToTheManagersDestroyProcedure) {
    manager->LoadPackage("Kit");
    auto package = UIPkg::UIPackage::GetByName("Kit");
    // The sprite request brings in the atlas texture, so the unload below has one texture to hand
    // over.
    ASSERT_NE(package->GetSprite("red.png"), nullptr);
    int handed = 0;
    // Kept in a variable because the same delegate has to be passed to Remove later.
    auto probe = Engine::Delegate<void(Engine::Texture2D*)>([&](Engine::Texture2D*) { ++handed; });
    UIPkg::NTexture::CustomDestroyMethod().Add(probe);
    package->UnloadAssets();
    // The probe holds a reference to the local counter, so it must leave the static delegate
    // before this test returns.
    UIPkg::NTexture::CustomDestroyMethod().Remove(probe);
    EXPECT_EQ(handed, 1);
    // The cache still owns it: the sprite comes back without a new load.
    EXPECT_NE(package->GetSprite("red.png"), nullptr);
}

}  // namespace
