#include <gtest/gtest.h>

#include "console/switch_trigger_default.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

using namespace Engine;
using Core::Log::DefaultSwitchTrigger;

namespace {

// A 1920 x 1080 touch screen: r = 360, a stroke needs a path above 565.48669 and ends more than 360
// apart.
class SwitchTriggerTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        backend = &HeadlessBackend::Install(*runtime, 1920, 1080);
        backend->SetTouchSupported(true);
    }
    // One frame with the finger at `p` (down on the first call); the trigger's answer for that frame.
    bool MoveTo(Vector2 p) {
        if (!down) {
            backend->TouchDown(1, p);
            down = true;
        } else {
            backend->TouchMove(1, p);
        }
        Frames(1);
        return trigger.Trigger();
    }
    bool Lift() {
        backend->TouchUp(1, {});
        down = false;
        Frames(1);
        return trigger.Trigger();
    }
    // Samples from `from` in steps of `step`; the number of frames that returned true.
    int Line(Vector2 from, Vector2 step, int samples) {
        int toggles = 0;
        for (int i = 0; i < samples; ++i)
            toggles += MoveTo(from + step * static_cast<float>(i)) ? 1 : 0;
        return toggles;
    }
    // Strokes of 11 samples 60 pixels apart, right and left in turn, each completing on its last sample.
    int Strokes(int count) {
        int toggles = 0;
        for (int s = 0; s < count; ++s) {
            bool right = s % 2 == 0;
            toggles += Line({right ? 660.0f : 1200.0f, 540}, {right ? 60.0f : -60.0f, 0}, 11);
        }
        return toggles;
    }
    void StartTouch() {
        backend->TouchDown(1, {600, 540});
        down = true;
        Frames(1);
        EXPECT_FALSE(trigger.Trigger());  // a touch that begins adds nothing
        EXPECT_TRUE(trigger.GesturePoints().empty());
    }

    HeadlessBackend* backend = nullptr;
    DefaultSwitchTrigger trigger;
    bool down = false;
};

TEST_F(SwitchTriggerTest, StrokeLengthThresholdOnAFullHdScreen) {
    // Ten samples, nine straight steps: 565.47 is not enough, 565.497 is.
    const std::pair<float, int> cases[] = {{62.83f, 0}, {62.833f, 1}};
    for (auto [step, strokes] : cases) {
        StartTouch();
        Line({100, 500}, {step, 0}, 10);
        EXPECT_EQ(trigger.GestureCount(), strokes) << "step " << step;
        EXPECT_EQ(trigger.GesturePoints().size(), strokes ? 0u : 10u);
        Lift();
    }
}

TEST_F(SwitchTriggerTest, EndsTooCloseTogetherDoNotCompleteAStroke) {
    StartTouch();
    // Right, up, left: 600 pixels of path (right-angle turns are allowed) but the ends 200 apart.
    Line({800, 300}, {20, 0}, 11);
    Line({1000, 320}, {0, 20}, 10);
    Line({980, 500}, {-20, 0}, 10);
    EXPECT_EQ(trigger.GestureCount(), 0);
    EXPECT_EQ(trigger.GesturePoints().size(), 31u);
    // A sharper turn than a right angle drops the stroke, not the count.
    MoveTo({800, 520});
    MoveTo({840, 500});
    EXPECT_TRUE(trigger.GesturePoints().empty());
}

TEST_F(SwitchTriggerTest, FewerThanTenSamplesNeverComplete) {
    StartTouch();
    Line({0, 100}, {200, 0}, 9);
    EXPECT_EQ(trigger.GestureCount(), 0);
    EXPECT_EQ(trigger.GesturePoints().size(), 9u);
}

TEST_F(SwitchTriggerTest, SlowFingersStillLeaveSamplesMoreThanTenPixelsApart) {
    StartTouch();
    Line({100, 100}, {6, 0}, 5);  // x = 100, 106, 112, 118, 124
    const auto& points = trigger.GesturePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 100);
    EXPECT_EQ(points[1].x, 112);
    EXPECT_EQ(points[2].x, 124);
    // Exactly 10 pixels is not more than 10.
    MoveTo({134, 100});
    EXPECT_EQ(points.size(), 3u);
    // A finger resting in place adds nothing.
    Frames(1);
    EXPECT_FALSE(trigger.Trigger());
    EXPECT_EQ(points.size(), 3u);
}

TEST_F(SwitchTriggerTest, EightStrokesInOneTouchToggleOnceAndLiftingStartsOver) {
    StartTouch();
    EXPECT_EQ(Strokes(7), 0);
    EXPECT_EQ(trigger.GestureCount(), 7);
    EXPECT_FALSE(Lift());
    EXPECT_EQ(trigger.GestureCount(), 0);

    StartTouch();
    EXPECT_EQ(Strokes(7), 0);
    EXPECT_EQ(Strokes(1), 1);  // the eighth stroke answers true once
    EXPECT_EQ(trigger.GestureCount(), 0);
    EXPECT_TRUE(trigger.GesturePoints().empty());
}

TEST_F(SwitchTriggerTest, ACancelledTouchResetsLikeALift) {
    StartTouch();
    Strokes(3);
    backend->TouchCancel(1);
    Frames(1);
    trigger.Trigger();
    EXPECT_EQ(trigger.GestureCount(), 0);
}

TEST_F(SwitchTriggerTest, WithoutTouchTheBackQuoteTogglesAndTheMouseDrawsTheGesture) {
    backend->SetTouchSupported(false);
    backend->TapKey(KeyCode::BackQuote);
    Frames(1);
    EXPECT_TRUE(trigger.Trigger());
    Frames(1);
    EXPECT_FALSE(trigger.Trigger());

    // The same strokes drawn with the left button held.
    backend->MouseDown({660, 540});
    int toggles = 0;
    for (int s = 0; s < 8; ++s) {
        bool right = s % 2 == 0;
        for (int i = 0; i < 11; ++i) {
            backend->MouseMove({(right ? 660.0f : 1200.0f) + (right ? 60.0f : -60.0f) * i, 540});
            Frames(1);
            toggles += trigger.Trigger() ? 1 : 0;
        }
    }
    EXPECT_EQ(toggles, 1);

    backend->MouseMove({100, 100});
    Frames(1);
    trigger.Trigger();
    backend->MouseMove({200, 100});
    Frames(1);
    trigger.Trigger();
    EXPECT_EQ(trigger.GesturePoints().size(), 2u);
    backend->MouseUp({200, 100});
    Frames(1);
    EXPECT_FALSE(trigger.Trigger());
    EXPECT_TRUE(trigger.GesturePoints().empty());
}

}  // namespace
