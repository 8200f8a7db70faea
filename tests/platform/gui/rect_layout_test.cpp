/*
 * Checks how anchors, pivot, position and size become world rectangles, how the canvas scaler
 * turns a screen size into a scale, and when rectangles are computed again. Many checks read
 * WorldRect straight after a change without running a frame, so a stale rectangle has to be
 * resolved on demand. LayoutCount, a running count of recomputed rectangles, is compared before
 * and after a step to tell reused results from new ones. The last test uses it through StaleRects
 * to check what the layout pass leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/layout_group.hpp"
#include "gui_test_util.hpp"

using Engine::Rect;
using Engine::Vector2;

namespace {

class RectLayoutTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        // Matches the reference resolution used below, so the scaler starts at 1 and canvas units
        // equal pixels. Both must be set before the base SetUp reads them.
        width = 1334;
        height = 750;
        GuiFixture::SetUp();
    }
};

// One rectangle and where it must land. World corners are compared with `expected` times the
// screen scale, the local size with `expected` as it stands.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // canvas units, on the 1334 x 750 reference canvas
};

// Anchors, pivot and offsets to corners on a 1334 x 750 canvas, then the same on a screen twice as large
// where the scaler doubles every pixel.
TEST_F(RectLayoutTest, AnchorsPivotAndOffsetsGiveTheCornersAtTwoScreenSizes) {
    // Size is added to the span between the anchors, and the pivot decides which way it grows.
    // Centred: 667 - 50 = 617 and 375 - 25 = 350. Top-left pivot: the top is at 750 - 20 = 730, so
    // the bottom is at 730 - 42 = 688. Insets: 1334 - 20 = 1314 and 750 - 40 = 710, with half of
    // each inset on either side. Right strip: a pivot at the right edge leaves 1334 - 64 = 1270 as
    // the left one.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {617, 350, 100, 50}},
        {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 42}, {10, 688, 200, 42}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1314, 710}},
        {"top half", {0, 0.5f}, {1, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 375, 1334, 375}},
        {"right strip", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {64, 0}, {1270, 0, 64, 750}},
    };
    auto* canvas = MakeCanvas({1334, 750});
    for (const auto& c : cases) {
        auto* rt = MakeRect(canvas->GetNode(), c.anchorMin, c.anchorMax, c.pivot, c.position, c.size, c.what);
        for (float screenScale : {1.0f, 2.0f}) {
            // The rectangle already exists when the screen changes and no frame runs, so reading
            // the corners has to notice the new scale.
            backend->SetScreenSize(int(1334 * screenScale), int(750 * screenScale));
            SCOPED_TRACE(std::string(c.what) + " at x" + std::to_string(screenScale));
            std::array<Engine::Vector3, 4> corners;
            rt->GetWorldCorners(corners);
            // Corner 0 is the bottom left one and corner 2 the top right one.
            EXPECT_NEAR(corners[0].x, c.expected.XMin() * screenScale, 1e-3);
            EXPECT_NEAR(corners[0].y, c.expected.YMin() * screenScale, 1e-3);
            EXPECT_NEAR(corners[2].x, c.expected.XMax() * screenScale, 1e-3);
            EXPECT_NEAR(corners[2].y, c.expected.YMax() * screenScale, 1e-3);
            // The local rectangle stays in canvas units, so it is not multiplied by the screen
            // scale.
            EXPECT_NEAR(rt->GetRect().width, c.expected.width, 1e-3);
            EXPECT_NEAR(rt->GetRect().height, c.expected.height, 1e-3);
        }
        backend->SetScreenSize(1334, 750);
    }
}

TEST_F(RectLayoutTest, ScalerMatchesWidthHeightOrABlend) {
    // Needs no node or canvas here, since ComputeScale is given the screen size directly.
    Gui::CanvasScaler scaler;
    scaler.UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.ReferenceResolution({1334, 750});
    // Matching height gives 1500 / 750 = 2 and matching width 2668 / 1334 = 2. The blend works on
    // ratios: width 2 and height 0.5 meet at 1, where a plain average would give 1.25. A screen
    // without a positive size falls back to 1.
    struct {
        float match, w, h, scale;
    } cases[] = {
        {1, 2000, 1500, 2}, {0, 2668, 100, 2}, {0.5f, 2668, 375, 1}, {1, 0, 0, 1}, {1, 100, -5, 1},
    };
    for (auto& c : cases) {
        scaler.MatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScale(c.w, c.h, 0), c.scale, 1e-4)
            << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(RectLayoutTest, OffsetsAndSizeAlongAnAxisKeepTheAnchors) {
    auto* canvas = MakeCanvas({1334, 750});
    auto* parent = MakeRect(canvas->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "parent");
    auto* rt = MakeRect(parent->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // With the anchors in the parent's corners, the offsets are the distances of the rectangle's
    // own corners from them: 36 off the bottom and 36 off the top.
    rt->OffsetMin({0, 36});
    rt->OffsetMax({0, -36});
    EXPECT_EQ(rt->WorldRect(), Rect(0, 36, 1334, 750 - 72));
    EXPECT_EQ(rt->OffsetMin(), Vector2(0, 36));
    EXPECT_EQ(rt->OffsetMax(), Vector2(0, -36));

    auto* bar = MakeRect(parent->GetNode(), {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 36});
    // The pivot is at the top, so the bar grows downwards from 750 to 650.
    bar->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, 100);
    // The anchors span all 1334 units, so a width of 500 is stored as a size of 500 - 1334 = -834
    // and the anchors stay as they are.
    bar->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, 500);
    EXPECT_EQ(bar->AnchorMin(), Vector2(0, 1));
    EXPECT_EQ(bar->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(bar->WorldRect(), Rect(0, 650, 500, 100));

    // Re-parenting keeping the world rectangle moves the values, not the rectangle.
    auto* other = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 600}, "other");
    Rect before = bar->WorldRect();
    bar->SetParent(other->GetNode(), true);
    EXPECT_EQ(bar->WorldRect(), before);
    Vector2 kept = bar->SizeDelta();
    // Passing false does the opposite: the stored values stay and the rectangle follows from the
    // new parent.
    bar->SetParent(parent->GetNode(), false);
    EXPECT_EQ(bar->SizeDelta(), kept);
    EXPECT_EQ(bar->AnchorMin(), Vector2(0, 1));
}

TEST_F(RectLayoutTest, LayoutIsRecomputedOnlyWhenSomethingChanged) {
    auto* canvas = MakeCanvas({1334, 750});
    auto* parent = MakeRect(canvas->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "parent");
    auto* child = MakeRect(parent->GetNode(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 20});
    // The first read resolves the frame, so the count taken next covers only work done after it.
    Rect first = child->WorldRect();
    auto count = Gui::RectTransform::LayoutCount();
    EXPECT_EQ(child->WorldRect(), first);
    Draw();
    EXPECT_EQ(Gui::RectTransform::LayoutCount(), count) << "nothing changed";

    // Around a centred pivot the parent now runs from 50 to 1284, and the stretched child takes
    // over that span.
    parent->SizeDelta({-100, 0});  // the child follows its parent
    EXPECT_EQ(child->WorldRect(), Rect(50, 0, 1234, 20));
    // Twice the reference in both directions doubles the scale, so each number of the rectangle
    // above doubles too.
    backend->SetScreenSize(2668, 1500);  // and the screen
    EXPECT_EQ(child->WorldRect(), Rect(100, 0, 2468, 40));
    parent->GetNode()->LocalScale({0, 0, 1});  // a node hidden by zero scale has no area
    EXPECT_EQ(child->WorldRect().width, 0);
    EXPECT_GT(Gui::RectTransform::LayoutCount(), count);
}

TEST_F(RectLayoutTest, DegenerateValuesAndScreensStayFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto* canvas = MakeCanvas({1334, 750});
    // Puts NaN or infinity into the anchors, pivot, position and size at once. The child's own
    // values are ordinary, so it shows whether bad numbers spread from a parent.
    auto* rt = MakeRect(canvas->GetNode(), {nan, 0}, {1, inf}, {nan, nan}, {inf, 5}, {-50, nan});
    auto* child = MakeRect(rt->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
    // A negative width or height fails too, even if it is finite.
    auto finite = [](Rect r) {
        return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
               std::isfinite(r.height) && r.width >= 0 && r.height >= 0;
    };
    // An ordinary screen first, then one with no area at all and one with no width only.
    for (auto size : {std::pair{1334, 750}, std::pair{0, 0}, std::pair{0, 750}}) {
        backend->SetScreenSize(size.first, size.second);
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        EXPECT_TRUE(finite(rt->WorldRect()));
        EXPECT_TRUE(finite(child->WorldRect()));
        EXPECT_TRUE(std::isfinite(child->ScreenToLocal({10, 10}).x));
        EXPECT_TRUE(std::isfinite(canvas->Size().x));
        // The NaN is set at the end of a round, so later screen sizes also start from a rectangle
        // that has been given one.
        rt->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, nan);
        EXPECT_TRUE(finite(child->WorldRect()));
        // Runs a whole frame and a pixel read as well, so drawing has to cope with these values
        // and screens, not just the layout.
        Draw();
    }
}

TEST_F(RectLayoutTest, CopiesKeepTheirLayout) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeRect(canvas->GetNode(), {0, 1}, {0, 1}, {0, 1}, {5, -5}, {30, 20});
    // The copy goes under the same canvas as the original, so equal values must give an equal
    // rectangle.
    auto* copy =
        Engine::Node::Instantiate(*rt->GetNode(), canvas->GetNode())->GetComponent<Gui::RectTransform>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->WorldRect(), rt->WorldRect());
    // Copies the whole tree without a parent. Child 0 is the counterpart of `rt`, the first
    // rectangle made on the canvas.
    auto* canvasCopy = Engine::Node::Instantiate(*canvas->GetNode());
    EXPECT_NE(canvasCopy->GetComponent<Gui::Canvas>(), nullptr);
    EXPECT_EQ(canvasCopy->GetChild(0)->GetComponent<Gui::RectTransform>()->WorldRect(), rt->WorldRect());
}

}  // namespace

namespace {

// Counts the rectangles whose frame is recomputed when every rectangle under `node` is asked for it.
std::uint64_t StaleRects(Engine::Node* node) {
    // Reading a stale rectangle recomputes it and raises the count, while a current one leaves the
    // count alone. The reads themselves bring the tree up to date, so a second call in a row would
    // find nothing.
    auto before = Gui::RectTransform::LayoutCount();
    // A std::function held in a named variable lets the lambda call itself through its reference
    // capture.
    std::function<void(Engine::Node*)> visit = [&](Engine::Node* n) {
        // A node without a rectangle is not counted, but its children are still visited. That
        // matters once the rectangle in the middle of the tree is destroyed.
        if (auto* rt = Gui::FindRectTransform(n)) rt->WorldRect();
        for (std::size_t i = 0; i < n->ChildCount(); ++i)
            visit(n->GetChild(i));
    };
    visit(node);
    return Gui::RectTransform::LayoutCount() - before;
}

}  // namespace

// The layout pass skips subtrees in which nothing changed; after each kind of change it must still
// leave every rectangle resolved from its parent's current frame, and an unchanged pass computes nothing.
TEST_F(RectLayoutTest, TheLayoutPassSkipsOnlyUnchangedSubtrees) {
    auto* canvas = MakeCanvas({1334, 750});
    Engine::Node* root = canvas->GetNode();
    // Two branches under one canvas: a chain of left, mid, deep and leaf, and a column that a
    // layout group fills. A change in one gives the pass a chance to skip the other.
    auto* left = MakeRect(root, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, "left");
    auto* mid = MakeRect(left->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, "mid");
    auto* deep = MakeRect(mid->GetNode(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, "deep");
    auto* leaf = MakeRect(deep->GetNode(), {0, 0}, {1, 1}, {0, 0}, {5, 5}, {-10, -10}, "leaf");
    auto* right = MakeRect(root, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, "right");
    auto* column = right->GetNode()->AddComponent<Gui::VerticalLayoutGroup>();
    column->ChildForceExpandHeight(false);
    for (int i = 0; i < 3; ++i)
        MakeRect(right->GetNode(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {50, 40}, "row");

    // The order matters, as each change acts on the tree the earlier ones left. Scaling `mid`
    // comes before its rectangle is destroyed, and `leaf` has moved to the right branch by then.
    // Destroying `mid` removes the component and not its node, so `deep` remains in the tree below
    // a node without a rectangle.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a deep child's size",
         [&] {
             leaf->SizeDelta({-40, -4});
         }},
        {"a local scale in the middle",
         [&] {
             mid->GetNode()->LocalScale({0.5f, 2, 1});
         }},
        {"reparenting into the other subtree", [&] { leaf->GetNode()->SetParent(right->GetNode(), false); }},
        {"a row added to the layout group",
         [&] {
             MakeRect(right->GetNode(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {50, 40}, "new row");
         }},
        {"a rectangle removed from the middle", [&] { Engine::Object::Destroy(mid); }},
        {"the screen size", [&] { backend->SetScreenSize(2668, 1500); }},
        {"the canvas's scale factor", [&] { backend->SetScreenSize(667, 375); }},
    };
    // Settles the new tree, so the first round can expect a pass that computes nothing.
    canvas->UpdateLayout();
    for (const auto& [what, change] : changes) {
        // Runs a pass before the change as well: it must cost nothing, which also shows that the
        // previous change was fully settled.
        auto count = Gui::RectTransform::LayoutCount();
        canvas->UpdateLayout();
        EXPECT_EQ(Gui::RectTransform::LayoutCount(), count) << "before " << what << ": nothing changed";
        change();
        canvas->UpdateLayout();
        // Calling UpdateLayout must have resolved every rectangle already, so asking each one
        // again computes nothing.
        EXPECT_EQ(StaleRects(root), 0u) << what;
    }
    // The rectangles moved with the changes: without its parent's rectangle the deep child is placed in
    // the left half of a 667 pixel screen, and the reparented leaf is stacked by the column as a row.
    EXPECT_EQ(deep->WorldRect().width, 667 / 2.0f);
    // Reparented in the third change and placed by the column since then, so it starts at the
    // column's left edge.
    EXPECT_EQ(leaf->GetNode()->Parent(), right->GetNode());
    EXPECT_EQ(leaf->WorldRect().x, right->WorldRect().x);
}
