/*
 * Drives a scroll view through simulated mouse input and whole frames, and reads the result from
 * the anchored position of the content. Input set on the backend takes effect when the next frame
 * runs, so each step is followed by Frames. The cases cover inertia after a drag, the elastic and
 * clamped edges, the wheel, the normalized position with its change event, and a scrollbar linked
 * both ways.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/clip.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/scrollbar.hpp"
#include "gui_test_util.hpp"

using Engine::Vector2;

namespace {

// A 100 x 50 viewport at the bottom-left corner over a 100 x 200 content anchored at its top; the
// test runs at a fixed 0.02 s a frame.
class ScrollViewTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        auto* es = Engine::Node::Create("EventSystem");
        es->AddComponent<Gui::EventSystem>()->PixelDragThreshold(0);
        es->AddComponent<Gui::StandaloneInputModule>();
        auto* canvas = MakeCanvas();
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
        auto* view = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, "Scroll View");
        view->GetNode()->AddComponent<Gui::Image>();
        view->GetNode()->AddComponent<Gui::RectMask2D>();
        scroll = view->GetNode()->AddComponent<Gui::ScrollRect>();
        // Anchored to both top corners with a width delta of 0, the content takes the width of the
        // view. Its travel is 200 - 50 = 150.
        content = MakeRect(view->GetNode(), {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 200}, "Content");
        scroll->Content(content);
        scroll->Horizontal(false);
        scroll->onValueChanged.Add([this](Vector2) { ++changes; });
    }
    // 0 shows the top of the content and 150 the bottom; values outside that range are past an
    // edge.
    float Y() const { return content->AnchoredPosition().y; }
    // Press, each move and release get a frame of their own, so the view sees a steady motion.
    // DragBy(40, 4) moves 10 a frame, which at 0.02 s is a speed of 500 a second.
    void DragBy(float dy, int steps) {
        backend->MouseDown({50, 25});
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            backend->MouseMove({50, 25 + dy * float(i) / float(steps)});
            Frames(1);
        }
        backend->MouseUp({50, 25 + dy});
        Frames(1);
    }

    Gui::ScrollRect* scroll = nullptr;
    Gui::RectTransform* content = nullptr;
    int changes = 0;
};

TEST_F(ScrollViewTest, InertiaCarriesTheContentOnAndDeceleratesToAStop) {
    DragBy(40, 4);
    float released = Y();
    // The drag starts at the first move (its 10 pixels do not count); the release frame moves on.
    EXPECT_GT(released, 30);
    EXPECT_LT(released, 40);
    EXPECT_GT(scroll->Velocity().y, 100);
    float last = released;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(Y(), last);
        last = Y();
    }
    EXPECT_GT(last, released + 20);
    // 400 frames are 8 s, long enough for the velocity to reach exactly 0 rather than just become
    // small.
    Frames(400);
    EXPECT_EQ(scroll->Velocity().y, 0);
    float stopped = Y();
    Frames(5);
    EXPECT_EQ(Y(), stopped);
    EXPECT_LE(stopped, 150.0f + 0.01f) << "elastic bounds pull it back inside";
}

TEST_F(ScrollViewTest, PullingPastTheEdgeStretchesAndSpringsBack) {
    DragBy(-40, 4);
    // Dragged 40 below the top edge: drawn at the rubber-band distance, not the full 40.
    float rubber = (1 - 1 / (40 * 0.55f / 50 + 1)) * 50;
    EXPECT_LT(Y(), 0);
    // The bound is (1 - 1 / 1.44) * 50, about 15.3, for a pull of 40 against a view 50 high. The
    // extra 0.5 is tolerance.
    EXPECT_GT(Y(), -rubber - 0.5f);
    Frames(50);
    EXPECT_NEAR(Y(), 0, 0.01);
    EXPECT_EQ(scroll->Velocity().y, 0);

    scroll->SetMovementType(Gui::ScrollRect::MovementType::Clamped);
    // The same pull in Clamped mode must leave the content at the edge.
    DragBy(-40, 4);
    EXPECT_NEAR(Y(), 0, 0.01);
}

TEST_F(ScrollViewTest, WheelNormalizedPositionStopAndValueChanged) {
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // top shown
    scroll->ScrollSensitivity(10);
    backend->MouseMove({50, 25});
    backend->Scroll({0, -1});  // wheel down shows what is below
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 10);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 140.0f / 150.0f, 1e-4);
    scroll->VerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 150);
    // Counted after the position was set: the content moves at once, but the event comes with the
    // next frame.
    int before = changes;
    Frames(1);
    EXPECT_EQ(changes, before + 1);
    Frames(1);
    EXPECT_EQ(changes, before + 1) << "nothing moved";

    scroll->VerticalNormalizedPosition(0.5f);
    // Left alone, this velocity would move the content by 10 in a single frame.
    scroll->Velocity({0, 500});
    scroll->StopMovement();
    Frames(3);
    EXPECT_FLOAT_EQ(Y(), 75);
}

TEST_F(ScrollViewTest, AScrollbarFollowsAndDrivesTheContent) {
    auto* barNode = MakeRect(scroll->GetNode(), {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {10, 0}, "Scrollbar");
    auto* area = MakeRect(barNode->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Sliding Area");
    auto* handle = MakeRect(area->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, "Handle");
    auto* bar = barNode->GetNode()->AddComponent<Gui::Scrollbar>();
    bar->SetDirection(Gui::Scrollbar::Direction::BottomToTop);
    bar->HandleRect(handle);
    scroll->VerticalScrollbar(bar);
    Frames(1);
    // The handle's share is the visible part of the content, 50 / 200.
    EXPECT_NEAR(bar->Size(), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    // With BottomToTop, value 0 is the lower end, so the content goes to its full travel of 150.
    bar->Value(0);
    EXPECT_FLOAT_EQ(Y(), 150);
    Frames(1);
    EXPECT_NEAR(handle->WorldRect().y, 0, 1e-3);
    // A quarter of the 50 high bar, resting on its bottom.
    EXPECT_NEAR(handle->WorldRect().height, 12.5f, 1e-3);
}

}  // namespace
