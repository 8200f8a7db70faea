// The console view built in code: its first layout, the toolbar's second row, the panel limits, the
// level strip, the suggestion list's place, the safe area and the resize handle dragged by the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "console_view_fixture.hpp"
#include "engine/object.hpp"
#include "gui/canvas.hpp"
#include "gui/drag_event_hook.hpp"
#include "gui/event_system.hpp"

namespace {

using Core::Log::ConsoleView;
using Engine::Node;
using Engine::Vector2;

// Sizes come in two units here: PanelHeight() and the offsets are in canvas units, World() is in
// screen pixels. On the default 1920 x 1080 screen one unit is 1080 / 750 = 1.44 pixels. Row()
// lists children in sibling order, so comparing its result checks both which tools a row holds and
// their order. Build() must run before PanelHeight(), which reads the view.
class ConsoleViewTest : public ConsoleTest::ConsoleViewFixture {
  protected:
    std::vector<Node*> Row(Gui::RectTransform* row) const {
        std::vector<Node*> nodes;
        for (std::size_t i = 0; i < row->GetNode()->ChildCount(); ++i)
            nodes.push_back(row->GetNode()->GetChild(i));
        return nodes;
    }
    float PanelHeight() const { return view->PanelRect()->GetRect().height; }
};

TEST_F(ConsoleViewTest, AFreshViewShowsEveryToolInTheFirstRow) {
    ConsoleView& v = Build();
    std::vector<Node*> expected = {v.ClearButton()->GetNode(),    v.CollapseButton()->GetNode(),
                                   v.LogLevelScroll()->GetNode(), v.SearchInput()->GetNode(),
                                   v.SaveButton()->GetNode(),     v.DeviceButton()->GetNode(),
                                   v.UserButton()->GetNode(),     v.CloseButton()->GetNode()};
    EXPECT_EQ(Row(v.ToolbarRect1()), expected);
    EXPECT_FALSE(v.ToolbarRect2()->GetNode()->ActiveSelf());
    Node* levels = v.LogLevelScroll()->Content()->GetNode();
    ASSERT_EQ(levels->ChildCount(), 5u);
    EXPECT_EQ(levels->GetChild(0), v.DebugButton()->GetNode());
    EXPECT_EQ(levels->GetChild(4), v.FatalButton()->GetNode());
    EXPECT_EQ(ConsoleView::LevelCountText(v.WarnButton())->GetText(), "0");
    EXPECT_GE(v.SearchInput()->GetNode()->GetComponent<Gui::RectTransform>()->GetRect().width,
              ConsoleView::MIN_SEARCH_WIDTH);

    // The canvas is 750 units high whatever the screen; the panel is its top half, the content area
    // starts one toolbar below the panel's top and ends one above its bottom.
    auto* canvas = v.CanvasNode()->GetComponent<Gui::Canvas>();
    EXPECT_NEAR(canvas->Size().y, 750, 1e-3);
    EXPECT_EQ(canvas->SortingOrder(), 254);
    EXPECT_NEAR(PanelHeight(), 375, 1e-3);
    EXPECT_EQ(v.ScrollRectArea()->OffsetMax(), (Vector2{0, -36}));
    EXPECT_EQ(v.ScrollRectArea()->OffsetMin(), (Vector2{0, 36}));
    // World() has y up, so the log list's top is 1080 - 36 x 1.44 = 1028.16 pixels and the panel's
    // lower edge, half way down the screen, is 540. The handle's 64 units come to 92.16 pixels.
    float scale = 1080.0f / 750;
    EXPECT_NEAR(World(v.LogList()).YMax(), 1080 - 36 * scale, 0.5);
    EXPECT_NEAR(World(v.CommandInput()).y, 540, 0.5);
    EXPECT_NEAR(World(v.ResizeButton()).width, 64 * scale, 0.5);
    EXPECT_NEAR(World(v.ResizeButton()).XMax(), 1920, 0.5);
    EXPECT_TRUE(v.CreatedEventSystem());
    EXPECT_EQ(v.FPSText()->FontSize(), 24);
    EXPECT_EQ(v.CommandInput()->GetLineType(), Gui::InputField::LineType::MultiLineNewline);
}

TEST_F(ConsoleViewTest, ANarrowPanelMovesTheSearchFieldToASecondRowAndBack) {
    ConsoleView& v = Build();
    v.PanelRect()->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, 380);
    LaidOutFrames(3);
    // The search field takes the save, device and user buttons with it. The second row is another
    // 36 units high, so the content area's top moves from -36 to -72.
    EXPECT_EQ(v.SearchInput()->GetNode()->Parent(), v.ToolbarRect2()->GetNode());
    std::vector<Node*> second = {v.SearchInput()->GetNode(), v.SaveButton()->GetNode(),
                                 v.DeviceButton()->GetNode(), v.UserButton()->GetNode()};
    EXPECT_EQ(Row(v.ToolbarRect2()), second);
    EXPECT_TRUE(v.ToolbarRect2()->GetNode()->ActiveSelf());
    EXPECT_EQ(v.ScrollRectArea()->OffsetMax(), (Vector2{0, -72}));
    EXPECT_GT(v.SearchInput()->GetNode()->GetComponent<Gui::RectTransform>()->GetRect().width,
              ConsoleView::MIN_SEARCH_WIDTH);

    // About the full canvas width again: 750 x 1920 / 1080 = 1333.3 units.
    v.PanelRect()->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, 1334);
    LaidOutFrames(3);
    EXPECT_EQ(v.SearchInput()->GetNode()->Parent(), v.ToolbarRect1()->GetNode());
    EXPECT_FALSE(v.ToolbarRect2()->GetNode()->ActiveSelf());
    EXPECT_EQ(v.ScrollRectArea()->OffsetMax(), (Vector2{0, -36}));
    // The close button never left the first row, so the returning tools have to go in before it
    // instead of at the end.
    EXPECT_EQ(Row(v.ToolbarRect1()).back(), v.CloseButton()->GetNode());
}

TEST_F(ConsoleViewTest, ThePanelHeightStaysBetweenItsLimits) {
    ConsoleView& v = Build();
    struct Case {
        float height, expected;
    };
    // The limits are 0.4 of the canvas height, 300, and all of it, 750. The height is set on the
    // rectangle directly, not through ResizePanel(), so it is the frame with its layout pass that
    // has to correct it.
    for (Case c : {Case{900, 750}, Case{100, 300}, Case{500, 500}, Case{299, 300}}) {
        SCOPED_TRACE(c.height);
        v.PanelRect()->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, c.height);
        LaidOutFrames(1);
        EXPECT_NEAR(PanelHeight(), c.expected, 1e-3);
    }
}

TEST_F(ConsoleViewTest, TheLevelStripScrollsWhenNarrowerThanItsButtons) {
    ConsoleView& v = Build();
    Gui::RectTransform* content = v.LogLevelScroll()->Content();
    float viewport = v.LogLevelScroll()->Viewport()->GetRect().width;
    // 300 is five level buttons at their 60-unit minimum. A wider viewport stretches the content
    // to its own width, leaving nothing to scroll.
    EXPECT_NEAR(content->GetRect().width, std::max(viewport, 300.0f), 1e-3);
    v.PanelRect()->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, 500);
    LaidOutFrames(3);
    viewport = v.LogLevelScroll()->Viewport()->GetRect().width;
    // Makes sure the narrow panel really produces the scrolling case; otherwise the next check
    // would prove nothing about the minimum.
    ASSERT_LT(viewport, 300);
    EXPECT_NEAR(content->GetRect().width, 300, 1e-3);
    EXPECT_NEAR(content->GetRect().height, v.LogLevelScroll()->Viewport()->GetRect().height, 1e-3);
}

TEST_F(ConsoleViewTest, TheSuggestionListSitsOnTheBottomAsTallAsItsRows) {
    ConsoleView& v = Build();
    float area = v.ScrollRectArea()->GetRect().height;
    auto* rect = v.SuggestList()->GetNode()->GetComponent<Gui::RectTransform>();
    // The top offset is minus the height left free above the rows, so the list's lower edge stays
    // put and only its top moves.
    EXPECT_NEAR(rect->OffsetMax().y, -(area - v.SuggestList()->scrollRect.Get()->Content()->GetRect().height),
                1e-3);
    v.SuggestList()->SetProvider(std::make_shared<Core::Log::WidgetProvider>());
    v.SuggestList()->itemPath = "SuggestItem";
    v.SuggestList()->SizeHandler([](int, Node*) { return Vector2{1000, 40}; });
    v.SuggestList()->NumItems(2);  // one row each: 2 x 40 + 5 between them
    LaidOutFrames(3);
    EXPECT_NEAR(rect->GetRect().height, 85, 1e-3);
    // Fifty rows need 50 x 40 + 49 x 5 = 2245 units, while the area has 375 - 72 = 303. The list
    // stops at the area's height with a top offset of 0.
    v.SuggestList()->NumItems(50);
    LaidOutFrames(3);
    EXPECT_EQ(rect->OffsetMax(), (Vector2{0, 0}));
    EXPECT_NEAR(rect->GetRect().height, area, 1e-3);
}

TEST_F(ConsoleViewTest, RotatingAppliesTheSafeAreaOncePerOrientation) {
    ConsoleView& v = Build();
    EXPECT_EQ(v.RootRect()->OffsetMin(), (Vector2{0, 0}));
    // Portrait, 1000 x 2000 pixels, the safe area starting 80 above the bottom and 100 below the top.
    backend->SetScreenSize(1000, 2000);
    backend->SetOrientation(Engine::ScreenOrientation::Portrait);
    backend->SetSafeArea({0, 80, 1000, 1820});
    LaidOutFrames(2);
    // The canvas stays 750 units high, so 2000 pixels make one pixel 0.375 units: 80 pixels at the
    // bottom give 30. Above the safe area 2000 - 80 - 1820 = 100 pixels remain, giving 37.5.
    EXPECT_NEAR(v.RootRect()->OffsetMin().y, 750 * 80 / 2000.0f, 1e-3);
    EXPECT_NEAR(v.RootRect()->OffsetMax().y, -750 * 100 / 2000.0f, 1e-3);
    // Without another rotation a changed safe area is not read again.
    backend->SetSafeArea({0, 0, 1000, 2000});
    LaidOutFrames(2);
    EXPECT_NEAR(v.RootRect()->OffsetMin().y, 30, 1e-3);
    // Landscape with a notch on the left: horizontal offsets.
    backend->SetScreenSize(2000, 1000);
    backend->SetOrientation(Engine::ScreenOrientation::LandscapeLeft);
    backend->SetSafeArea({120, 0, 1800, 1000});
    LaidOutFrames(2);
    // At 2000 x 1000 the canvas is twice as wide as high, 1500 units. The left inset is 120 pixels
    // or 90 units, the right one 2000 - 120 - 1800 = 80 pixels or 60 units.
    float cw = 750 * 2.0f;
    EXPECT_NEAR(v.RootRect()->OffsetMin().x, cw * 120 / 2000, 1e-3);
    EXPECT_NEAR(v.RootRect()->OffsetMax().x, -cw * 80 / 2000, 1e-3);
    // The 30 units from portrait must be gone, not added to the new insets.
    EXPECT_EQ(v.RootRect()->OffsetMin().y, 0);
}

TEST_F(ConsoleViewTest, DraggingTheResizeHandleChangesThePanelWithinItsLimits) {
    ConsoleView& v = Build();
    // What the controller attaches: the handle's vertical drag, in canvas units, resizes the panel.
    auto* hook = v.ResizeButton()->GetNode()->AddComponent<Gui::DragEventHook>();
    float scale = 1080.0f / 750;
    hook->onDrag.Add([&](Gui::PointerEventData& data) { v.ResizePanel(-data.delta.y / scale); });

    Engine::Rect handle = World(v.ResizeButton());
    Vector2 at{handle.x + handle.width / 2, handle.y + handle.height / 2};
    // Presses at `at`, moves by `dy` pixels in ten steps with a frame after each, and releases.
    // For -144 each step is 14.4 pixels, or 10 units. `at` ends where the pointer was released,
    // which is where the next drag starts.
    auto drag = [&](float dy) {
        backend->MouseMove(at);
        LaidOutFrames(1);
        backend->MouseDown(at);
        LaidOutFrames(1);
        for (int step = 1; step <= 10; ++step) {
            backend->MouseMove({at.x, at.y + dy * step / 10});
            LaidOutFrames(1);
        }
        backend->MouseUp({at.x, at.y + dy});
        LaidOutFrames(1);
        at = {at.x, at.y + dy};
    };
    drag(-144);  // 100 units down: taller by 100
    EXPECT_NEAR(PanelHeight(), 475, 0.5);
    drag(-2000);  // far below the screen: stops at the canvas height
    EXPECT_NEAR(PanelHeight(), 750, 1e-3);
    // The panel stopped at its limit while the pointer went on, so `at` no longer lies on the
    // handle and must be measured again.
    handle = World(v.ResizeButton());
    at = {handle.x + handle.width / 2, handle.y + handle.height / 2};
    drag(2000);  // far up: never below 0.4 of the canvas
    EXPECT_NEAR(PanelHeight(), 300, 1e-3);
}

TEST_F(ConsoleViewTest, AResizeStepNearABoundSnapsToIt) {
    ConsoleView& v = Build();
    struct Case {
        float start, change, expected;
    };
    const std::vector<Case> cases = {
        {735, 5, 750},    // 15 from the top bound: snaps
        {700, 5, 705},    // 50 away: moves by the step
        {700, 400, 750},  // overshoot: stops at the bound
        {315, -5, 300},   // 15 above the lower bound: snaps
        {400, -5, 395},  {400, -300, 300}, {400, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.change);
        v.PanelRect()->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, c.start);
        // No frame runs between the call and the second check: ResizePanel() has to apply the new
        // height itself and return the same value. The bounds are again 300 and 750.
        EXPECT_NEAR(v.ResizePanel(c.change), c.expected, 1e-3);
        EXPECT_NEAR(PanelHeight(), c.expected, 1e-3);
    }
}

TEST_F(ConsoleViewTest, AnExistingEventSystemIsReusedAndKeptByDispose) {
    Node* events = Node::Create("SceneEvents");
    events->AddComponent<Gui::EventSystem>();
    Frames(1);
    ConsoleView& v = Build();
    EXPECT_FALSE(v.CreatedEventSystem());
    // Taken before Dispose(), since the view gives up its canvas there. The handle turns empty
    // once the node is destroyed, which a raw pointer could not show.
    Engine::Handle<Node> canvas(v.CanvasNode());
    v.Dispose();
    EXPECT_TRUE(canvas.IsEmpty());
    EXPECT_FALSE(Engine::Handle<Node>(events).IsEmpty());
    EXPECT_EQ(v.Canvas(), nullptr);
}

// The counterpart of the test above: with no event system in the scene, Build() makes one, and
// Dispose() has to remove it along with the view.
TEST_F(ConsoleViewTest, DisposeDestroysTheEventSystemItMade) {
    ConsoleView& v = Build();
    ASSERT_TRUE(v.CreatedEventSystem());
    Frames(1);
    EXPECT_NE(Gui::EventSystem::Current(), nullptr);
    v.Dispose();
    Frames(1);
    EXPECT_EQ(Gui::EventSystem::Current(), nullptr);
}

}  // namespace

namespace {

// A level's count fits its label on a landscape 1280 x 720 screen and on a portrait phone's 1080 x
// 1920, where the buttons are at their 60-unit minimum: large counts take a smaller font.
TEST_F(ConsoleViewTest, LevelCountsFitTheirLabelsOnEveryScreen) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        backend->SetScreenSize(w, h);
        ConsoleView& v = Build();
        for (const char* count : {"7", "9999", "12345"}) {
            ConsoleView::SetLevelCount(v.FatalButton(), count);
            // The fit is checked after Update(), with the text already changed. The counts grow
            // from one digit to five, so the label must shrink its font when needed, but not below
            // 7.
            v.Update();
            Gui::Text* label = ConsoleView::LevelCountText(v.FatalButton());
            const float room = Gui::FindRectTransform(label->GetNode())->GetRect().width;
            EXPECT_LE(label->PreferredWidth(), room) << count;
            EXPECT_GE(label->FontSize(), 7) << count;
        }
        // A short count after a long one must bring back size 14; a font that could only shrink
        // would fail here.
        ConsoleView::SetLevelCount(v.FatalButton(), "3");
        v.Update();
        EXPECT_EQ(ConsoleView::LevelCountText(v.FatalButton())->FontSize(), 14) << "small again";
        v.Dispose();
        // `v` refers to the object owned by `view`, so it must not be used past this point; the
        // next screen size gets a view of its own.
        view.reset();
    }
}

}  // namespace
