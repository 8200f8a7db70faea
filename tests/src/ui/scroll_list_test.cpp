// The virtualised list's layout, visibility, scrolling and node recycling, on real nodes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/object.hpp"
#include "gui/rect_transform.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "ui/scroll_list.hpp"

namespace {

using Core::UI::Arrangement;
using Core::UI::ItemRectInfo;
using Core::UI::ScrollList;
using Engine::Node;
using Engine::Vector2;

// Rows anchored at the content's top-left corner; counts what it made and destroyed.
class CountingProvider : public Core::INodeProvider {
  public:
    Node* Load(const std::string& path) override {
        // Stands for a failed load; it returns before the counter, so `loaded` counts real nodes
        // only.
        if (path == "missing") return nullptr;
        Node* node = Node::Create(path);
        auto* rect = Gui::EnsureRectTransform(node);
        rect->AnchorMin({0, 1});
        rect->AnchorMax({0, 1});
        // A starting size that differs from the item sizes used below, so a list that forgot to
        // resize its nodes would be noticed.
        rect->SizeDelta({10, 10});
        ++loaded;
        return node;
    }
    void UnLoad(Node* node) override {
        ++unloaded;
        Engine::Object::Destroy(node);
    }
    int loaded = 0, unloaded = 0;
};

// Puts a ScrollList on a real content node with a counting provider and simple handlers. Tests
// change the list's settings, call OnUpdate to apply them, then read positions and nodes back.
class ScrollListTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        content = Node::Create("Content");
        Gui::EnsureRectTransform(content);
        list = std::make_unique<ScrollList>(content);
        provider = std::make_shared<CountingProvider>();
        list->goPool->SetProvider(provider);
        // One path for every row means that any recycled node can serve any item.
        list->pathHandler = [](int) { return std::string("Row"); };
        // The index wraps around, so a short table covers a list of any length; `sizes` must not
        // be empty.
        list->sizeHandler = [this](int index, Node*) { return sizes[index % sizes.size()]; };
        list->renderHandler = [this](int index, Node*) { rendered.push_back(index); };
    }
    void TearDown() override {
        // The list goes first, while the content node and the runtime it works on still exist.
        list.reset();
        RuntimeTest::TearDown();
    }
    void Layout(int count) {
        list->NumItems(count);
        list->OnUpdate();
    }
    // An item counts as shown when the list holds a node for it; laid-out items outside the
    // viewport have none.
    std::set<int> Shown() const {
        std::set<int> shown;
        for (int i = 0; i < list->NumItems(); ++i)
            if (list->GetItemNode(i)) shown.insert(i);
        return shown;
    }
    // The index must belong to an item that is already laid out, as the result is used unchecked.
    Vector2 Pos(int index) const { return list->GetItemInfo(index)->position; }

    Node* content = nullptr;
    std::unique_ptr<ScrollList> list;
    std::shared_ptr<CountingProvider> provider;
    std::vector<Vector2> sizes{{30, 20}};
    std::vector<int> rendered;
};

TEST(ItemRectInfoTest, EdgesAndEquality) {
    // The position is the top-left corner and y grows upwards, so the bottom edge is -10 - 20 =
    // -30.
    ItemRectInfo a(3, {5, -10}, {30, 20});
    EXPECT_EQ(a.xMin(), 5);
    EXPECT_EQ(a.xMax(), 35);
    EXPECT_EQ(a.yMax(), -10);
    EXPECT_EQ(a.yMin(), -30);
    ItemRectInfo b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    b.size.y = 21;
    EXPECT_NE(a, b);
    b = a;
    // The index is part of equality: two items with the same rectangle still differ.
    b.index = 4;
    EXPECT_NE(a, b);
}

// One layout setup with the positions and content size it must give. Margins are listed as left,
// right, top, bottom.
struct LayoutCase {
    const char* name;
    Arrangement arrangement;
    Vector2 viewport;
    Engine::RectOffset margin;
    Vector2 padding;
    bool centre;
    std::vector<Vector2> sizes;
    std::vector<Vector2> positions;
    Vector2 contentSize;
};

TEST_F(ScrollListTest, LaysOutVariableItemsWithMarginsAndSpacing) {
    // Two 30-wide items in a 100-wide viewport leave 40 free, shared by three gaps: left, middle
    // and right.
    const float third = 40.0f / 3;
    // In the first case items start at x 5 and 5 + 30 + 5 = 40; a third would end at 105, past
    // 100, so it wraps to y -(5 + 20 + 5) = -30. When spread evenly, the outer margin is a whole
    // number while the gap keeps its fraction: three 30-high items in 100 leave 10 / 4 = 2.5,
    // giving a margin of 2 and positions -2, -34.5 and -67.
    const std::vector<LayoutCase> cases = {
        {"vertical rows wrap at the viewport width",
         Arrangement::Vertical,
         {100, 50},
         {5, 5, 5, 5},
         {5, 5},
         false,
         {{30, 20}, {30, 20}, {30, 20}},
         {{5, -5}, {40, -5}, {5, -30}},
         {100, 55}},
        {"vertical, first row spread evenly",
         Arrangement::Vertical,
         {100, 50},
         {5, 5, 5, 5},
         {5, 5},
         true,
         {{30, 20}, {30, 20}, {30, 20}},
         {{13, -5}, {13 + 30 + third, -5}, {13, -30}},
         {100, 55}},
        {"the next row starts below the tallest of a row",
         Arrangement::Vertical,
         {100, 200},
         {0, 0, 0, 0},
         {2, 4},
         false,
         {{40, 10}, {40, 30}, {40, 20}, {40, 5}},
         {{0, 0}, {42, 0}, {0, -34}, {42, -34}},
         {100, 54}},
        {"an item wider than the viewport takes a row of its own",
         Arrangement::Vertical,
         {100, 200},
         {0, 0, 0, 0},
         {0, 0},
         false,
         {{50, 10}, {150, 10}, {50, 10}},
         {{0, 0}, {0, -10}, {0, -20}},
         {100, 30}},
        {"horizontal columns wrap at the viewport height",
         Arrangement::Horizontal,
         {200, 50},
         {3, 7, 4, 0},
         {6, 2},
         false,
         {{20, 20}, {30, 20}, {10, 20}},
         {{3, -4}, {3, -26}, {39, -4}},
         {56, 50}},
        {"horizontal, first column spread evenly",
         Arrangement::Horizontal,
         {200, 100},
         {0, 0, 0, 0},
         {0, 0},
         true,
         {{20, 30}, {20, 30}, {20, 30}, {20, 30}},
         {{0, -2}, {0, -34.5f}, {0, -67}, {20, -2}},
         {40, 100}},
        {"any other arrangement: nothing flows",
         static_cast<Arrangement>(7),
         {100, 50},
         {4, 0, 6, 0},
         {5, 5},
         false,
         {{30, 20}, {30, 20}},
         {{4, -6}, {0, 0}},
         {0, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list carries no settings over from the previous case, but it also lacks what SetUp
        // installed, so the provider and handlers are set again. The render handler stays unset,
        // since these cases only look at layout.
        list = std::make_unique<ScrollList>(content);
        list->goPool->SetProvider(provider);
        list->pathHandler = [](int) { return std::string("Row"); };
        sizes = c.sizes;
        // Reads the fixture's `sizes`, not the case's, hence the copy just above; each case has
        // one size per item.
        list->sizeHandler = [this](int index, Node*) { return sizes[index]; };
        list->arrangement = c.arrangement;
        *list->minMargin = c.margin;
        list->miniPadding = c.padding;
        list->anchorCenter = c.centre;
        list->SetViewportSize(c.viewport);
        Layout(static_cast<int>(c.sizes.size()));
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_NEAR(Pos(int(i)).x, c.positions[i].x, 1e-3) << "item " << i;
            EXPECT_NEAR(Pos(int(i)).y, c.positions[i].y, 1e-3) << "item " << i;
        }
        EXPECT_NEAR(list->ContainerSize().x, c.contentSize.x, 1e-3);
        EXPECT_NEAR(list->ContainerSize().y, c.contentSize.y, 1e-3);
    }
}

TEST_F(ScrollListTest, CentringSetsTheMarginsAndPaddingInEffectAndRepeatsTheSame) {
    list->SetViewportSize({100, 50});
    *list->minMargin = {5, 5, 5, 5};
    list->miniPadding = {5, 5};
    list->anchorCenter = true;
    Layout(3);
    // minMargin and miniPadding are lower limits, while Margin and Padding report what is in
    // effect: 40 / 3 is cut to 13 for the sides and kept as 13.33 for the gap. Only the x axis is
    // spread, so top, bottom and padding y stay at 5.
    EXPECT_EQ(list->Margin(), (Engine::RectOffset{13, 13, 5, 5}));
    EXPECT_NEAR(list->Padding().x, 40.0f / 3, 1e-4);
    EXPECT_EQ(list->Padding().y, 5);
    // Setting the same viewport again must not add the spreading a second time.
    list->SetViewportSize({100, 50});
    list->OnUpdate();
    EXPECT_EQ(list->Margin(), (Engine::RectOffset{13, 13, 5, 5}));
    EXPECT_NEAR(Pos(1).x, 13 + 30 + 40.0f / 3, 1e-3);
}

TEST_F(ScrollListTest, AnEmptyListFillsTheViewportWithNoNodes) {
    list->SetViewportSize({100, 50});
    // Scrolled away on purpose: an empty list has to bring the container back to zero.
    list->ContainerPosition({0, 30});
    Layout(0);
    // With no items the content takes the viewport's size, not zero.
    EXPECT_EQ(list->ContainerSize(), (Vector2{100, 50}));
    EXPECT_EQ(list->ContainerPosition(), (Vector2{0, 0}));
    EXPECT_EQ(list->RenderCount(), 0);
    EXPECT_EQ(content->ChildCount(), 0u);
}

TEST_F(ScrollListTest, ShowsExactlyTheItemsOverlappingTheViewportWhileScrolling) {
    // Rows of 20 with 5 between them: row i spans [-25i, -25i - 20]; a 100-high viewport.
    list->SetViewportSize({100, 100});
    list->miniPadding = {0, 5};
    // Items as wide as the viewport give one item per row.
    sizes = {{100, 20}};
    Layout(40);
    struct Case {
        float y;
        int first, last;
    };
    // A point at content y appears at y plus the container's y, and the view runs from 0 down to
    // -100. At 37, row 1 spans 12 to -8 and row 5 starts at -88, so both show, while row 6 starts
    // at -113 and does not.
    const std::vector<Case> cases = {
        {0, 0, 3},   // row 4 starts exactly at the bottom edge: touching does not count
        {1, 0, 4},   // one unit further, it shows
        {20, 1, 4},  // row 0's bottom edge touches the top edge: gone
        {20.5f, 1, 4}, {300, 12, 15}, {900, 36, 39},  // the end of the list
        {37, 1, 5},
    };
    // The cases run in order on one list, so the jumps from 300 to 900 and back to 37 also check
    // that rows shown earlier are given up.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "container y " << c.y);
        list->ContainerPosition({0, c.y});
        list->OnUpdate();
        std::set<int> expected;
        for (int i = c.first; i <= c.last; ++i)
            expected.insert(i);
        EXPECT_EQ(Shown(), expected);
    }
}

TEST_F(ScrollListTest, ShownItemsAreExactlyTheOverlappingOnesInRandomGridsBothWays) {
    // Variable sizes wrapping into rows (columns) of several items: whatever shortcut finds the
    // visible items, they must be exactly those whose rectangle overlaps the viewport.
    std::mt19937 random(7);
    // The generator has a fixed seed, so a failing round repeats on the next run.
    for (Arrangement arrangement : {Arrangement::Vertical, Arrangement::Horizontal}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << "arrangement " << int(arrangement) << " round " << round);
            list = std::make_unique<ScrollList>(content);
            list->goPool->SetProvider(provider);
            list->pathHandler = [](int) { return std::string("Row"); };
            std::uniform_real_distribution<float> extent(5, 60);
            sizes.clear();
            // Sides stay between 5 and 60, small enough for several items to fit across the 150 by
            // 120 viewport.
            for (int i = 0; i < 400; ++i)
                sizes.push_back({extent(random), extent(random)});
            list->sizeHandler = [this](int index, Node*) { return sizes[index]; };
            list->arrangement = arrangement;
            *list->minMargin = {3, 4, 5, 6};
            // The two paddings differ in the last round: round 3 gives {3, 0}.
            list->miniPadding = {float(round), float(round % 3)};
            list->SetViewportSize({150, 120});
            Layout(400);
            const bool vertical = arrangement == Arrangement::Vertical;
            float range = vertical ? list->ContainerSize().y : list->ContainerSize().x;
            // Offsets begin at -20 to include a list pulled back before its start, and run on to
            // the full content length, where hardly anything is left in view.
            std::uniform_real_distribution<float> offset(-20, range);
            for (int step = 0; step < 60; ++step) {
                float at = offset(random);
                // Moving forward raises y in a vertical list but lowers x in a horizontal one.
                list->ContainerPosition(vertical ? Vector2{0, at} : Vector2{-at, 0});
                list->OnUpdate();
                // Checks every item the slow way, as a reference for the list's own search.
                std::set<int> expected;
                for (int i = 0; i < list->NumItems(); ++i) {
                    const ItemRectInfo& e = *list->GetItemInfo(i);
                    float top = e.position.y + list->ContainerPosition().y;
                    float left = e.position.x + list->ContainerPosition().x;
                    // Only the scrolling axis matters. The comparisons are strict, so an item that
                    // merely touches an edge is not expected.
                    bool overlaps =
                        vertical ? top > -120 && top - e.size.y < 0 : left + e.size.x > 0 && left < 150;
                    if (overlaps) expected.insert(i);
                }
                // Stops at the first mismatch, since later steps scroll the same list and would
                // mostly repeat it.
                ASSERT_EQ(Shown(), expected) << "at " << at;
            }
        }
    }
}

TEST_F(ScrollListTest, RowsLeavingTheViewportGoBackToThePoolAndAreReused) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 10}, {100, 25}, {100, 40}};
    Layout(3000);
    int shown = list->RenderCount();
    EXPECT_GT(shown, 0);
    // Forgets the first layout's renders, so that only those caused by scrolling are counted.
    rendered.clear();
    // Steps of 37 are shorter than the 100-high view, so no row is jumped over unseen.
    for (float y = 0; y < 20000; y += 37) {
        list->ContainerPosition({0, y});
        list->OnUpdate();
        // Three consecutive rows take at least 75 units, so only a few fit into 100; 12 is a loose
        // upper limit.
        EXPECT_LE(list->RenderCount(), 12);
    }
    // Every row that scrolled past was rendered into a recycled node: only the viewport's worth of
    // nodes (and the pooled spares) were ever made, and no node is left showing outside the view.
    EXPECT_GT(rendered.size(), 500u);
    // Pooled nodes remain children of the content, so the child count equals the nodes made minus
    // those destroyed.
    EXPECT_LE(provider->loaded, 16);
    EXPECT_EQ(content->ChildCount(), std::size_t(provider->loaded - provider->unloaded));
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        Node* child = content->GetChild(i);
        // A pooled node is hidden by scaling it to zero. Full scale must therefore go together
        // with belonging to an item, in both directions.
        bool visible = child->LocalScale() == Engine::Vector3::One();
        bool owned = false;
        for (int index = 0; index < list->NumItems(); ++index)
            owned = owned || list->GetItemNode(index) == child;
        EXPECT_EQ(visible, owned) << "child " << i;
    }
}

TEST_F(ScrollListTest, MeasuringThousandsOfItemsBorrowsOneNodePerPath) {
    list->SetViewportSize({100, 0});  // nothing visible, measuring only
    // Paths alternate from item to item, so keeping a node only for the latest path would show up
    // as thousands of loads.
    list->pathHandler = [](int index) { return index % 2 ? std::string("Odd") : std::string("Even"); };
    Layout(5000);
    EXPECT_EQ(provider->loaded, 2);
    EXPECT_EQ(list->RenderCount(), 0);
}

TEST_F(ScrollListTest, ShownNodesGetTheItemRectAndSiblingOrder) {
    list->SetViewportSize({100, 100});
    sizes = {{40, 30}};
    *list->minMargin = {2, 0, 3, 0};
    list->miniPadding = {4, 6};
    // Two items need 2 + 40 + 4 + 40 = 86 across and a third would need 130, so the four form two
    // rows, all inside the view.
    Layout(4);
    for (int i = 0; i < 4; ++i) {
        Node* node = list->GetItemNode(i);
        ASSERT_NE(node, nullptr);
        auto* rect = Gui::FindRectTransform(node);
        EXPECT_EQ(rect->AnchoredPosition(), Pos(i));
        EXPECT_EQ(rect->SizeDelta(), (Vector2{40, 30}));
        // With the pivot at the top-left corner, the anchored position is the same point as the
        // item's position.
        EXPECT_EQ(rect->Pivot(), (Vector2{0, 1}));
        // Siblings follow item order.
        EXPECT_EQ(node->SiblingIndex(), i);
    }
    // Each shown item is rendered once, in index order.
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ScrollListTest, ScrollToItemPutsItsRowAtTheTopUnlessTheEndComesFirst) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 20}};
    list->miniPadding = {0, 5};
    Layout(40);  // content height 40 x 25 - 5 = 995
    struct Case {
        int index;
        float y;
    };
    // The target is the row's top less the padding above it: item 10 gives 250 - 5 = 245. It is
    // then limited to 0 and to 995 - 100 = 895, so item 0 stays at 0 and item 39, which would give
    // 970, stops at 895. Item 35, at 870, is still within range.
    const std::vector<Case> cases = {{10, 245}, {0, 0}, {20, 495}, {39, 895}, {35, 870}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.index);
        list->ScrollToItem(c.index, false);
        list->OnUpdate();
        EXPECT_NEAR(list->ContainerPosition().y, c.y, 1e-3);
        // The first update moves the container; the node is looked for after a second one.
        list->OnUpdate();
        EXPECT_NE(list->GetItemNode(c.index), nullptr);
    }
    // Already shown and fully inside: nothing moves.
    list->ContainerPosition({0, 480});
    list->OnUpdate();
    // Row 20 covers 500 to 520 and the view 480 to 580, so the request needs no movement.
    list->ScrollToItem(20, false);
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 480);
    // ...and a later manual scroll is not pulled back to it.
    list->ContainerPosition({0, 300});
    list->OnUpdate();
    // Updated twice, so a scroll target still pending from the request above would get another
    // chance to move the container.
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 300);
    list->ContainerPosition({0, 480});
    list->OnUpdate();
    // Out of range: ignored.
    list->ScrollToItem(40, false);
    // Valid indexes here are 0 to 39, so this and the call before it sit just outside either end.
    list->ScrollToItem(-1, false);
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 480);
}

TEST_F(ScrollListTest, ScrollToItemInAShortListStaysAtTheStart) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 20}};
    Layout(3);
    list->ContainerPosition({0, 50});  // pulled away, e.g. by a drag
    list->OnUpdate();
    // Three rows are 60 high in a 100-high view, so there is no scroll range: the target limits to
    // 0 and the container is brought back from 50.
    list->ScrollToItem(2, false);
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 0);
}

TEST_F(ScrollListTest, ScrollRateMapsOntoTheScrollableRange) {
    list->SetViewportSize({100, 50});
    sizes = {{100, 20}};
    Layout(10);  // content height 200
    int calls = 0;
    list->scrollItemPositionHandler = [&] { ++calls; };
    // The scrollable range is 200 - 50 = 150, so a rate of 0.5 means 75.
    list->ScrollToRate(0.5f);
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 75);
    EXPECT_FLOAT_EQ(list->ScrollRate(), 0.5f);
    EXPECT_EQ(calls, 1);
    // Rates above 1 are limited to 1, the end of the range.
    list->ScrollToRate(7);
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 150);
    EXPECT_FLOAT_EQ(list->ScrollRate(), 1);
}

TEST_F(ScrollListTest, SmoothScrollArrivesExactlyAndReportsEveryStep) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 20}};
    Layout(100);
    int calls = 0;
    list->scrollItemPositionHandler = [&] { ++calls; };
    list->ScrollToItem(50, true);
    int updates = 0;
    float last = 0;
    Frames(1);  // a frame time for the smoothing step
    // The cap of 500 updates keeps a scroll that never settles from hanging the test; the check
    // after the loop then fails.
    do {
        list->OnUpdate();
        ++updates;
        // The position may only approach the target, never swing back.
        EXPECT_GE(list->ContainerPosition().y, last);
        last = list->ContainerPosition().y;
    } while (list->IsScrolling() && updates < 500);
    EXPECT_FALSE(list->IsScrolling());
    // More than three updates show that it did not simply jump.
    EXPECT_GT(updates, 3);
    // Item 50 starts at 50 x 20 = 1000, below the limit of 2000 - 100. The comparison is exact, so
    // the last step must land on the target itself.
    EXPECT_EQ(list->ContainerPosition().y, 1000);
    // The handler runs once for every update, including the one that arrives.
    EXPECT_EQ(calls, updates);
    list->OnUpdate();
    EXPECT_NE(list->GetItemNode(50), nullptr);
}

TEST_F(ScrollListTest, AppendCreatesANodeOnlyWhenTheNewItemIsVisible) {
    list->SetViewportSize({100, 50});
    sizes = {{100, 20}};
    Layout(2);
    EXPECT_EQ(list->RenderCount(), 2);
    list->Append();  // y -40: inside
    // Append does not create the node at once; even a visible item waits for the next update.
    EXPECT_EQ(list->GetItemNode(2), nullptr);
    list->OnUpdate();
    EXPECT_NE(list->GetItemNode(2), nullptr);
    list->Append();  // y -60: below
    list->OnUpdate();
    EXPECT_EQ(list->GetItemNode(3), nullptr);
    EXPECT_EQ(list->NumItems(), 4);
    // The content grows to 4 x 20 for the new item even though it has no node.
    EXPECT_EQ(list->ContainerSize().y, 80);
    EXPECT_EQ(Pos(3).y, -60);
}

TEST_F(ScrollListTest, ShrinkingTheCountWhileScrolledToTheEndReturnsEveryStaleNode) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 20}};
    Layout(500);
    list->ScrollToItem(499, false);
    // Two updates, one to move to the end and one by which the last row must have its node.
    list->OnUpdate();
    list->OnUpdate();
    ASSERT_NE(list->GetItemNode(499), nullptr);
    // The container stays near 9900, the old end, while the content shrinks to 60.
    Layout(3);
    // Nothing of the old rows stays shown; the three rows are above the scrolled-away viewport.
    EXPECT_EQ(list->RenderCount(), 0);
    // Nodes returned to the pool stay under the content at zero scale, so any other scale would
    // mean a stale row is still visible.
    for (std::size_t i = 0; i < content->ChildCount(); ++i)
        EXPECT_EQ(content->GetChild(i)->LocalScale(), Engine::Vector3::Zero());
    // Scrolling to the start brings the three remaining rows into view.
    list->ScrollToRate(0);
    list->OnUpdate();
    list->OnUpdate();
    EXPECT_EQ(list->ContainerPosition().y, 0);
    EXPECT_EQ(Shown(), (std::set<int>{0, 1, 2}));
}

TEST_F(ScrollListTest, RemeasuringAShownItemMovesTheRowsBelowIt) {
    list->SetViewportSize({100, 100});
    sizes = {{100, 20}};
    Layout(5);
    // Only row 1 changes, from 20 to 50 high; its new size is not picked up until it is measured
    // again.
    sizes = {{100, 20}, {100, 50}, {100, 20}, {100, 20}, {100, 20}};
    // This handler does not wrap the index, so it must not be called for the invalid index 99
    // below.
    list->sizeHandler = [this](int index, Node*) { return sizes[index]; };
    list->RefreshItemSize(1);
    list->RefreshItemSize(99);  // ignored
    list->OnUpdate();
    EXPECT_EQ(list->GetItemSize(1), (Vector2{100, 50}));
    // An index outside the list reports a zero size.
    EXPECT_EQ(list->GetItemSize(99), (Vector2{0, 0}));
    // Row 2 now starts after 20 + 50 = 70 units; the node already on screen has to move along with
    // the stored position.
    EXPECT_EQ(Pos(2).y, -70);
    EXPECT_EQ(Gui::FindRectTransform(list->GetItemNode(2))->AnchoredPosition().y, -70);
    // Its top is at 20 + 50 + 20 + 20 = 110, past the 100-high view.
    EXPECT_EQ(list->GetItemNode(4), nullptr);  // pushed below the viewport
}

TEST_F(ScrollListTest, AMissingPathOrNodeIsLoggedAndMeasuresZero) {
    TestSupport::LogCapture log;
    list->SetViewportSize({100, 100});
    // Item 1 has no path at all, while item 0 has one for which the provider returns null, so each
    // takes its own error branch.
    list->pathHandler = [](int index) { return index == 1 ? std::string() : std::string("missing"); };
    Layout(2);
    // Exactly one message for each failing item, not one for every attempt to use it.
    EXPECT_EQ(log.CountContaining("PathHandler path is null,index:1"), 1u);
    EXPECT_EQ(log.CountContaining("SceneNode is null,path:missing"), 1u);
    EXPECT_EQ(list->GetItemSize(0), (Vector2{0, 0}));
    // Without nodes there is nothing to show, although both items still count in the list.
    EXPECT_EQ(list->RenderCount(), 0);
}

TEST_F(ScrollListTest, DisposeDestroysEveryNodeItMade) {
    list->SetViewportSize({100, 100});
    Layout(20);
    ASSERT_GT(provider->loaded, 0);
    list->Dispose();
    // Spare pooled nodes must be unloaded as well as the shown ones, or the two counts would
    // differ.
    EXPECT_EQ(provider->unloaded, provider->loaded);
    EXPECT_EQ(content->ChildCount(), 0u);
    list->OnUpdate();  // harmless after disposal
}

}  // namespace
