#include <gtest/gtest.h>

#include "gui/canvas_group.hpp"
#include "gui/clip.hpp"
#include "gui/image.hpp"
#include "gui/sprite.hpp"
#include "gui_test_util.hpp"
#include "support/log_capture.hpp"

using Engine::Color;
using Engine::Color32;
using Engine::Vector2;

namespace {

const Color32 Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Black{0, 0, 0, 255};

// A 6 x 6 sprite with 2-pixel borders: red corners, green edges, blue centre.
std::shared_ptr<Gui::Sprite> NineSliceSprite() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
            Color32 c = edgeX && edgeY ? Red : (edgeX || edgeY ? Green : Blue);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // 50 pixels per unit against the canvas's 100: each border pixel is two canvas units.
    return std::make_shared<Gui::Sprite>("slice", 6, 6, rgba, Engine::Vector4(2, 2, 2, 2), 50);
}

class ImageRenderTest : public GuiTest::GuiFixture {
  protected:
    Gui::Image* MakeImage(Engine::Node* parent, Engine::Rect at, Color color, const char* name = "image") {
        auto* rt = MakeRect(parent, {0, 0}, {0, 0}, {0, 0}, at.Position(), at.Size(), name);
        auto* image = rt->GetNode()->AddComponent<Gui::Image>();
        image->Color(color);
        return image;
    }
};

TEST_F(ImageRenderTest, SlicedBordersKeepTheirSizeAndTheCentreStretches) {
    auto* canvas = MakeCanvas();
    auto* image = MakeImage(canvas->GetNode(), {20, 10, 60, 40}, Color::White());
    image->SetSprite(NineSliceSprite());
    image->SetType(Gui::Image::Type::Sliced);
    // Borders are 4 screen pixels: corners [20,24) and [76,80) wide, [10,14) and [46,50) high.
    EXPECT_EQ(PixelAt(20, 10), Red);
    EXPECT_EQ(PixelAt(23, 13), Red);
    EXPECT_EQ(PixelAt(79, 49), Red);
    EXPECT_EQ(PixelAt(24, 13), Green);  // bottom edge just right of the corner
    EXPECT_EQ(PixelAt(50, 48), Green);  // top edge
    EXPECT_EQ(PixelAt(21, 30), Green);  // left edge
    EXPECT_EQ(PixelAt(24, 14), Blue);   // the centre starts right after the borders
    EXPECT_EQ(PixelAt(75, 45), Blue);
    EXPECT_EQ(PixelAt(19, 30), Black);
    EXPECT_EQ(PixelAt(80, 30), Black);
    EXPECT_EQ(PixelAt(50, 50), Black);

    // Simple stretches the whole picture: the 2-pixel texture corner covers a third of each side.
    image->SetType(Gui::Image::Type::Simple);
    Draw();
    EXPECT_EQ(PixelAt(25, 15), Red);
    EXPECT_EQ(PixelAt(50, 30), Blue);

    // A rectangle smaller than its borders shrinks them rather than overlapping them.
    image->SetType(Gui::Image::Type::Sliced);
    image->GetRectTransform()->SizeDelta({4, 4});
    Draw();
    EXPECT_EQ(PixelAt(20, 10), Red);
    EXPECT_EQ(PixelAt(23, 13), Red);
    EXPECT_EQ(PixelAt(24, 14), Black);
}

TEST_F(ImageRenderTest, NestedClipsIntersectAndSiblingsAfterAClipAreNotClipped) {
    auto* canvas = MakeCanvas();
    auto* outer = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, "outer");
    outer->GetNode()->AddComponent<Gui::RectMask2D>();
    auto* inner = MakeRect(outer->GetNode(), {0, 0}, {0, 0}, {0, 0}, {50, -5}, {100, 30}, "inner");
    inner->GetNode()->AddComponent<Gui::RectMask2D>();
    MakeImage(inner->GetNode(), {-100, -100, 400, 400}, Color(1, 0, 0, 1));
    MakeImage(canvas->GetNode(), {150, 0, 50, 100}, Color(0, 1, 0, 1), "after");
    // The fill is kept to x 60..110 (inner start to outer end) and y 10..35.
    EXPECT_EQ(PixelAt(60, 10), Red);
    EXPECT_EQ(PixelAt(109, 34), Red);
    EXPECT_EQ(PixelAt(59, 20), Black);
    EXPECT_EQ(PixelAt(110, 20), Black);
    EXPECT_EQ(PixelAt(80, 9), Black);
    EXPECT_EQ(PixelAt(80, 35), Black);
    EXPECT_EQ(PixelAt(160, 90), Green);
}

TEST_F(ImageRenderTest, CanvasesDrawBySortingOrderAndGroupsFadeTheirTree) {
    auto* top = MakeCanvas({}, 10);
    auto* bottom = MakeCanvas({}, -1);
    MakeImage(top->GetNode(), {0, 0, 100, 100}, Color(0, 0, 1, 1));
    MakeImage(bottom->GetNode(), {0, 0, 200, 100}, Color(1, 0, 0, 1));
    EXPECT_EQ(PixelAt(50, 50), Blue);
    EXPECT_EQ(PixelAt(150, 50), Red);

    auto* group = top->GetNode()->AddComponent<Gui::CanvasGroup>();
    group->Alpha(0.5f);
    Draw();
    Color32 blended = PixelAt(50, 50);
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.b, 127, 2);
    group->Alpha(0);
    Draw();
    EXPECT_EQ(PixelAt(50, 50), Red);
    top->SortingOrder(-5);  // now under the red one
    group->Alpha(1);
    Draw();
    EXPECT_EQ(PixelAt(50, 50), Red);
    top->GetNode()->SetActive(false);
    bottom->GetNode()->GetChild(0)->LocalScale({0, 0, 1});  // hidden by zero scale
    Draw();
    EXPECT_EQ(PixelAt(50, 50), Black);
}

TEST_F(ImageRenderTest, AMissingSpriteDrawsAPlainRectangleWithOneWarning) {
    TestSupport::LogCapture log;
    auto* canvas = MakeCanvas();
    for (int i = 0; i < 3; ++i) {
        auto* image = MakeImage(canvas->GetNode(), {0, 0, 50, 50}, Color(0, 1, 0, 1));
        image->SetSprite(Gui::SpriteResources::Load("Log/Icons/NoSuchIcon"));
        image->SetType(Gui::Image::Type::Sliced);
    }
    EXPECT_EQ(PixelAt(25, 25), Green);
    EXPECT_EQ(log.CountContaining("Log/Icons/NoSuchIcon"), 1u);
}

}  // namespace
