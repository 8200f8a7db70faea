/*
 * Checks how horizontal and vertical layout groups size and place their children. The table test
 * builds one group per case, rebuilds it at once and compares each child with a rectangle measured
 * from the group's top left corner. The other tests change text, children, weights or sizes
 * between frames and expect the next frame's layout to catch up, even when drawing is off.
 * LayoutCount serves to show that an unchanged tree is not laid out again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/layout_element.hpp"
#include "gui/layout_group.hpp"
#include "gui/text.hpp"
#include "gui_test_util.hpp"

using Engine::Rect;
using Engine::Vector2;

namespace {

// Measures handed to the child's LayoutElement, where -1 makes no demand of its own. The cases
// fill the fields by position, so {60} sets only the minimum width and {-1, -1, 5} only the
// flexible width.
struct Child {
    float minW = -1, prefW = -1, flexW = -1, prefH = -1;
    Vector2 size{10, 10};  // used when the group does not control sizes
};

// One group with its settings and children. `expected` is read with the child's index, so it needs
// an entry for each child, in the same order.
struct GroupCase {
    const char* what;
    bool vertical;
    Engine::RectOffset padding;
    float spacing;
    Gui::TextAnchor alignment;
    bool controlW, controlH, expandW, expandH;
    Vector2 groupSize;
    std::vector<Child> children;
    std::vector<Rect> expected;  // x from the group's left, y from its top downwards, width, height
};

class LayoutGroupTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        // Set before the base SetUp, which passes both to the backend. The widest group in the
        // table is 1300.
        width = 1334;
        height = 750;
        GuiFixture::SetUp();
    }
};

TEST_F(LayoutGroupTest, ChildrenArePlacedBySizesPaddingSpacingAndAlignment) {
    using A = Gui::TextAnchor;
    // Weights: 1 + 5 + 1 + 5 + 1 = 13 shares of 1300, so 100 each and 500 for weight 5. Minimums:
    // five times 60 runs past the 200 wide group instead of shrinking. Centred: the content is 50
    // + 4 + 50 = 104 of the 380 inside the padding, so it starts at 10 + 138 = 148; a 20 high
    // child in the 26 high inside starts at 5 + 3 = 8. Bottom column: 20 + 2 + 30 = 52, so it
    // starts at 48 and the second child at 70, each against the right edge.
    const GroupCase cases[] = {
        {"toolkit defaults share the width",
         false,
         {},
         0,
         A::UpperLeft,
         true,
         true,
         true,
         true,
         {300, 36},
         {{}, {}, {}},
         {{0, 0, 100, 36}, {100, 0, 100, 36}, {200, 0, 100, 36}}},
        {"flexible weights: three plain buttons and two of weight 5",
         false,
         {},
         0,
         A::UpperLeft,
         true,
         true,
         true,
         true,
         {1300, 36},
         {{}, {-1, -1, 5}, {}, {-1, -1, 5}, {}},
         {{0, 0, 100, 36}, {100, 0, 500, 36}, {600, 0, 100, 36}, {700, 0, 500, 36}, {1200, 0, 100, 36}}},
        {"minimum widths win over a narrow group",
         false,
         {},
         0,
         A::UpperLeft,
         true,
         true,
         true,
         true,
         {200, 36},
         {{60}, {60}, {60}, {60}, {60}},
         {{0, 0, 60, 36}, {60, 0, 60, 36}, {120, 0, 60, 36}, {180, 0, 60, 36}, {240, 0, 60, 36}}},
        {"padding and spacing with preferred widths, no expansion",
         false,
         {10, 10, 5, 5},
         4,
         A::UpperLeft,
         true,
         true,
         false,
         false,
         {400, 36},
         {{-1, 50}, {-1, 50}},
         {{10, 5, 50, 0}, {64, 5, 50, 0}}},
        {"centred when nothing is flexible",
         false,
         {10, 10, 5, 5},
         4,
         A::MiddleCenter,
         true,
         false,
         false,
         false,
         {400, 36},
         {{-1, 50, -1, -1, {10, 20}}, {-1, 50, -1, -1, {10, 10}}},
         {{148, 8, 50, 20}, {202, 13, 50, 10}}},
        {"vertical column of preferred heights from the bottom",
         true,
         {},
         2,
         A::LowerRight,
         false,
         true,
         false,
         false,
         {100, 100},
         {{-1, -1, -1, 20, {30, 0}}, {-1, -1, -1, 30, {40, 0}}},
         {{70, 48, 30, 20}, {60, 70, 40, 30}}},
    };
    auto* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* group = MakeRect(canvas->GetNode(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, c.groupSize, c.what);
        Gui::HorizontalOrVerticalLayoutGroup* g;
        if (c.vertical) {
            g = group->GetNode()->AddComponent<Gui::VerticalLayoutGroup>();
        } else {
            g = group->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
        }
        g->Padding(c.padding);
        g->Spacing(c.spacing);
        g->ChildAlignment(c.alignment);
        g->ChildControlWidth(c.controlW);
        g->ChildControlHeight(c.controlH);
        g->ChildForceExpandWidth(c.expandW);
        g->ChildForceExpandHeight(c.expandH);
        std::vector<Gui::RectTransform*> children;
        for (const Child& child : c.children) {
            // Starts in the middle of the group, so the expected place can only come from the
            // group's layout. The size passed here matters on an axis the group does not control.
            auto* rt =
                MakeRect(group->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, child.size);
            auto* e = rt->GetNode()->AddComponent<Gui::LayoutElement>();
            e->MinWidth(child.minW);
            e->PreferredWidth(child.prefW);
            e->FlexibleWidth(child.flexW);
            e->PreferredHeight(child.prefH);
            children.push_back(rt);
        }
        // Lays the group out now, so the rectangles can be read without running a frame.
        Gui::LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetNode());
        Rect g0 = group->WorldRect();
        for (std::size_t i = 0; i < children.size(); ++i) {
            Rect r = children[i]->WorldRect();
            // World y counts up but the table counts down from the group's top: a child whose top
            // is at 742 in a group reaching up to 750 gets y 8.
            Rect local{r.x - g0.x, g0.YMax() - r.YMax(), r.width, r.height};
            EXPECT_EQ(local, c.expected[i]) << "child " << i;
        }
        // Takes the finished group out of play, since all cases share one canvas and the same
        // corner.
        group->GetNode()->SetActive(false);
    }
}

TEST_F(LayoutGroupTest, GroupsNestAndLabelsReportTheirPreferredWidth) {
    auto* canvas = MakeCanvas();
    auto* row = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 40}, "row");
    auto* h = row->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
    // With expansion on, the spare part of the 1000 units would be shared out and the label would
    // be wider than its preferred width.
    h->ChildForceExpandWidth(false);
    auto* label = MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "label");
    auto* text = label->GetNode()->AddComponent<Gui::Text>();
    text->SetText("some words");
    text->FontSize(20);
    auto* inner = MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "inner");
    auto* v = inner->GetNode()->AddComponent<Gui::VerticalLayoutGroup>();
    v->ChildForceExpandWidth(false);
    for (float w : {70.0f, 90.0f}) {
        auto* cell = MakeRect(inner->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "cell");
        cell->GetNode()->AddComponent<Gui::LayoutElement>()->PreferredWidth(w);
    }
    Draw();
    EXPECT_NEAR(label->WorldRect().width, text->PreferredWidth(), 0.01);
    EXPECT_NEAR(inner->WorldRect().width, 90, 0.01) << "the column is as wide as its widest cell";
    EXPECT_NEAR(inner->WorldRect().x, text->PreferredWidth(), 0.01);
    // Taken after a complete layout, so any rectangle recomputed by the next frame shows up as a
    // difference.
    auto count = Gui::RectTransform::LayoutCount();
    Draw();
    EXPECT_EQ(Gui::RectTransform::LayoutCount(), count) << "placing the same children again changes nothing";
}

TEST_F(LayoutGroupTest, FramesThatAreNotDrawnStillLayOutTheCanvas) {
    // Switched off before the first frame, because the check below expects that no native renderer
    // has been created by then.
    backend->SetDrawing(false);
    auto* canvas = MakeCanvas();
    auto* row = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 30}, "row");
    row->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>()->ChildForceExpandWidth(false);
    auto* label = MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "label");
    auto* text = label->GetNode()->AddComponent<Gui::Text>();
    text->SetText("some words");
    auto* cell = MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, "cell");
    cell->GetNode()->AddComponent<Gui::LayoutElement>()->PreferredWidth(40);
    // Frames runs the frame without the pixel read that Draw would add.
    Frames(1);
    EXPECT_EQ(backend->GetRenderer()->Native(), nullptr) << "nothing was made to draw on";
    EXPECT_GT(text->PreferredWidth(), 0);
    EXPECT_NEAR(label->WorldRect().width, text->PreferredWidth(), 0.01);
    EXPECT_NEAR(cell->WorldRect().x, text->PreferredWidth(), 0.01);
    // Longer text widens the label, so the cell after it has to move even though nothing is drawn.
    text->SetText("more words than before");
    Frames(1);
    EXPECT_NEAR(cell->WorldRect().x, text->PreferredWidth(), 0.01);

    backend->SetDrawing(true);
    // No pixels have been kept so far, so the first read inside CountLit draws the frame that is
    // checked here.
    EXPECT_GT(CountLit(0, 0, width, height), 0) << "the label is drawn once drawing is back on";
}

TEST_F(LayoutGroupTest, ASkippedLayoutStillSeesChildrenAndSizesThatChanged) {
    auto* canvas = MakeCanvas();
    auto* row = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 30}, "row");
    row->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
    std::vector<Gui::RectTransform*> cells;
    // Three cells without demands of their own split the 300 evenly, 100 each.
    for (int i = 0; i < 3; ++i)
        cells.push_back(MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}));
    Draw();
    EXPECT_FLOAT_EQ(cells[2]->WorldRect().width, 100);
    // Only two cells still count, so each gets 150 and the last one moves to x 150.
    cells[1]->GetNode()->SetActive(false);  // no setter of the toolkit involved
    Draw();
    EXPECT_FLOAT_EQ(cells[2]->WorldRect().width, 150);
    EXPECT_FLOAT_EQ(cells[2]->WorldRect().x, 150);
    // Weight 2 against 1 splits the 300 into 200 and 100.
    cells[0]->GetNode()->AddComponent<Gui::LayoutElement>()->FlexibleWidth(2);
    Draw();
    EXPECT_FLOAT_EQ(cells[0]->WorldRect().width, 200);
    // The same weights over 600 give 400 and 200.
    row->SizeDelta({600, 30});
    Draw();
    EXPECT_FLOAT_EQ(cells[2]->WorldRect().width, 200);
    // The pointer in cells[2] must not be used after this. The first cell is the only one left
    // active and takes the full width.
    Engine::Object::Destroy(cells[2]->GetNode());
    Draw();
    EXPECT_FLOAT_EQ(cells[0]->WorldRect().width, 600);
}

}  // namespace
