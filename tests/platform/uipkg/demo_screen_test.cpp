/*
 * Compiles the demo game's UI source in memory, loads the result as a package and puts its Main
 * component on a headless screen. One test samples the drawn pixels and counts list rows; the
 * other sends clicks and text through the backend and reads the widgets back. The fixture's Click
 * and At take design coordinates with y running downwards and flip them for the screen. The
 * sampled positions and colours follow the demo's layout, so a change to that layout has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/input_field.hpp"
#include "gui_test_util.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "uipkg/ui_widgets.hpp"
#include "uipkg_test_util.hpp"

namespace {

using namespace UIPkg;

// The demo game's own package, built from its source and drawn on a 1280 x 720 headless screen (its
// design size, so design units are pixels; screen y runs upwards).
class DemoScreenTest : public GuiTest::GuiFixture {
  protected:
    // The size is set before the base set-up so that the screen is created with it.
    void SetUp() override {
        width = 1280;
        height = 720;
        GuiFixture::SetUp();
        UIConfig::designWidth = 1280;
        UIConfig::designHeight = 720;
        compiled =
            CompilePackageSource(std::string(DEMO_SOURCE) + "/Assets/MainGame/RawResources/UIPanels/Demo");
        server = std::make_unique<UIPkgTest::AtlasServer>(compiled);
        UIPackage::AddPackage(compiled.description, "Demo", server->Loader());
        screen = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Demo", "Main"));
        ASSERT_NE(screen, nullptr);
        UIRoot::Inst()->AddChild(screen);
        screen->MakeFullScreen();
        Frames(2);
    }
    void TearDown() override {
        // The packages go while the base fixture is still up.
        UIPackage::RemoveAllPackages();
        GuiFixture::TearDown();
    }
    void Click(float x, float y) {
        // Flips y for the backend: design y 144 becomes 720 - 144 = 576.
        backend->MouseDown({x, height - y});
        backend->MouseUp({x, height - y});
        Frames(1);
    }
    // Pixel rows count from 0, hence the extra 1: design row 0 is screen row 719, the topmost.
    Engine::Color32 At(int x, int y) { return PixelAt(x, height - 1 - y); }

    CompiledPackage compiled;
    std::unique_ptr<UIPkgTest::AtlasServer> server;
    UIComponent* screen = nullptr;
};

// Compares each channel on its own, limits included, and ignores alpha.
bool Near(Engine::Color32 c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST_F(DemoScreenTest, DrawsTitleInputButtonAndRows) {
    Draw();
    EXPECT_TRUE(Near(At(900, 20), 0x1B, 0x1F, 0x2A)) << "background";
    EXPECT_TRUE(Near(At(480, 150), 58, 110, 165)) << "button face (the atlas's button_up.png, sliced)";
    EXPECT_TRUE(Near(At(300, 160), 245, 247, 250)) << "input face";
    EXPECT_TRUE(Near(At(1200, 130), 44, 52, 68)) << "first row's background";
    EXPECT_TRUE(Near(At(1200, 158), 0x1B, 0x1F, 0x2A)) << "the gap between the first two rows";
    // The title's white glyphs in its rectangle (40..840, 30..90).
    int white = 0;
    // Counts near-white pixels in the left 400 x 60 of the title, 24,000 in all. The wider
    // tolerance of 30 also takes in slightly blended glyph edges.
    for (int y = 30; y < 90; ++y) {
        for (int x = 40; x < 440; ++x)
            white += Near(At(x, y), 255, 255, 255, 30);
    }
    EXPECT_GT(white, 1500);
    auto* rows = dynamic_cast<UIList*>(screen->GetChild("rows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->NumItems(), 100);
    EXPECT_EQ(rows->NumChildren(), 15);  // 560 units of 40-unit rows, and the one entering
}

TEST_F(DemoScreenTest, ClickingTheButtonAndTypingIntoTheInput) {
    auto* input = dynamic_cast<UITextInput*>(screen->GetChild("nameInput"));
    auto* greeting = screen->GetChild("greeting");
    // The handler holds references to this test's locals, so it must not fire after the test body
    // ends.
    screen->GetChild("greetButton")->onClick.Add([&](std::shared_ptr<EventContext>) {
        greeting->Text("Hello, " + input->Text());
    });
    Click(200, 144);  // focus the input
    backend->TypeText("Ada");
    Frames(1);
    EXPECT_EQ(input->Text(), "Ada");
    Click(550, 144);
    // The greeting is built when the click arrives, so it shows the text typed before it.
    EXPECT_EQ(greeting->Text(), "Hello, Ada");
    EXPECT_FALSE(input->GetField()->IsFocused()) << "clicking the button took the focus from the input";
}

}  // namespace
