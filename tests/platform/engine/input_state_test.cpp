/*
 * Feeds events straight into the input state, with no runtime or backend, and checks what it
 * reports within a frame and after the next one begins. BeginFrame clears what lasts one frame,
 * such as key edges, text and scroll, while held keys and the mouse position carry over; Apply
 * then adds the events of the new frame. Touches follow the same rhythm, with a phase that moves
 * on from frame to frame.
 */
#include <gtest/gtest.h>

#include "engine/input_state.hpp"

using namespace Engine;

namespace {

TEST(InputStateTest, KeysAreDownHeldAndUpPerFrame) {
    InputState s;
    s.BeginFrame();
    // Shift goes first because a key press records the modifiers held at that moment.
    s.Apply(InputEvent::KeyDown(KeyCode::LeftShift));
    s.Apply(InputEvent::KeyDown(KeyCode::A));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(s.GetKey(KeyCode::A));
    EXPECT_FALSE(s.GetKeyUp(KeyCode::A));
    ASSERT_EQ(s.KeyPresses().size(), 2u);
    EXPECT_EQ(s.KeyPresses()[1].modifiers, ModShift);

    s.BeginFrame();  // held, no longer down; an auto-repeat is a press but not a key-down
    s.Apply(InputEvent::KeyDown(KeyCode::A, true));
    EXPECT_FALSE(s.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(s.GetKey(KeyCode::A));
    ASSERT_EQ(s.KeyPresses().size(), 1u);
    EXPECT_TRUE(s.KeyPresses()[0].repeat);

    s.BeginFrame();
    s.Apply(InputEvent::KeyUp(KeyCode::A));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::A));
    EXPECT_FALSE(s.GetKey(KeyCode::A));
    // Shift has been down since the first frame, and releasing A does not touch it.
    EXPECT_EQ(s.Modifiers(), ModShift);

    // Pressed and released within one frame: both edges are seen, nothing held.
    s.BeginFrame();
    s.Apply(InputEvent::KeyDown(KeyCode::BackQuote));
    s.Apply(InputEvent::KeyUp(KeyCode::BackQuote));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::BackQuote));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::BackQuote));
    EXPECT_FALSE(s.GetKey(KeyCode::BackQuote));

    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyDown(KeyCode::BackQuote));
    EXPECT_FALSE(s.GetKeyUp(KeyCode::BackQuote));
    s.Apply(InputEvent::KeyUp(KeyCode::Delete));  // an up without a down is no edge
    EXPECT_FALSE(s.GetKeyUp(KeyCode::Delete));
}

TEST(InputStateTest, MouseTextAndScrollLastOneFrame) {
    InputState s;
    s.BeginFrame();
    s.Apply(InputEvent::MouseDown(0, {10, 20}));
    s.Apply(InputEvent::MouseMove({30, 40}));
    // The text is "h" and a two-byte UTF-8 character; the pieces of one frame are joined in the
    // order they came.
    s.Apply(InputEvent::TextInput("h\xC3\xA9"));
    s.Apply(InputEvent::TextInput("!"));
    s.Apply(InputEvent::Scroll({0, 1}));
    s.Apply(InputEvent::Scroll({0, 2}));
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    EXPECT_TRUE(s.GetMouseButton(0));
    EXPECT_FALSE(s.GetMouseButton(1));
    EXPECT_EQ(s.MousePosition(), Vector2(30, 40));
    EXPECT_EQ(s.InputString(), "h\xC3\xA9!");
    // Scroll steps within a frame add up: 1 + 2 = 3.
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, 3));

    s.BeginFrame();
    EXPECT_FALSE(s.GetMouseButtonDown(0));
    EXPECT_TRUE(s.GetMouseButton(0));
    EXPECT_EQ(s.InputString(), "");
    EXPECT_EQ(s.MouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(s.MousePosition(), Vector2(30, 40));

    // Losing focus lets go of everything, so nothing stays stuck down.
    s.Apply(InputEvent::KeyDown(KeyCode::LeftControl));
    s.Apply(InputEvent::Release());
    // Letting go counts as a real release, so the up edges are reported and code waiting for them
    // is not left hanging.
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::LeftControl));
    EXPECT_FALSE(s.AnyKey());
}

TEST(InputStateTest, TouchPhasesFollowTheFinger) {
    InputState s;
    s.BeginFrame();
    s.Apply(InputEvent::TouchDown(700, {100, 100}));
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Began);
    // 700 is the platform's number for the finger; the state hands out small ids of its own,
    // starting at 0.
    EXPECT_EQ(s.Touches()[0].fingerId, 0);

    s.BeginFrame();
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Stationary);
    s.Apply(InputEvent::TouchMove(700, {105, 100}));
    s.Apply(InputEvent::TouchMove(700, {110, 90}));
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Moved);
    // Both moves count together: from (100, 100) to (110, 90) is (10, -10). The raw position stays
    // where the finger first landed.
    EXPECT_EQ(s.Touches()[0].deltaPosition, Vector2(10, -10));  // since the frame began
    EXPECT_EQ(s.Touches()[0].rawPosition, Vector2(100, 100));

    s.Apply(InputEvent::TouchDown(800, {500, 500}));  // a second finger gets the next id
    ASSERT_EQ(s.Touches().size(), 2u);
    EXPECT_EQ(s.Touches()[1].fingerId, 1);

    s.BeginFrame();
    s.Apply(InputEvent::TouchUp(700, {110, 90}));
    s.Apply(InputEvent::TouchCancel(800));
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.Touches()[1].phase, TouchPhase::Canceled);
    // A cancel brings no position, so the last known one is kept.
    EXPECT_EQ(s.Touches()[1].position, Vector2(500, 500));

    // Ended and cancelled touches stay readable for the rest of their frame and are dropped when
    // the next begins.
    s.BeginFrame();
    EXPECT_TRUE(s.Touches().empty());
    s.Apply(InputEvent::TouchUp(700, {1, 1}));  // an end for a finger not down is ignored
    EXPECT_TRUE(s.Touches().empty());
}

// A frame can show only one phase for a touch, so the end of a quick tap is held back: Began in
// the first frame, Ended in the second, gone in the third. Code that waits for Began would
// otherwise miss the tap.
TEST(InputStateTest, ATapWithinOneFrameShowsBeganThenEnded) {
    InputState s;
    s.BeginFrame();
    s.Apply(InputEvent::TouchDown(1, {10, 10}));
    s.Apply(InputEvent::TouchUp(1, {12, 10}));
    s.Apply(InputEvent::TouchDown(1, {50, 50}));  // the same platform finger again: a new touch
    ASSERT_EQ(s.Touches().size(), 2u);
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Began);
    // The first touch still occupies id 0 while its end is pending, so the new one gets 1 and
    // keeps it after the first has gone.
    EXPECT_EQ(s.Touches()[1].fingerId, 1);

    s.BeginFrame();
    EXPECT_EQ(s.Touches()[0].phase, TouchPhase::Ended);
    // The end position is held back together with the phase and appears now.
    EXPECT_EQ(s.Touches()[0].position, Vector2(12, 10));
    EXPECT_EQ(s.Touches()[1].phase, TouchPhase::Stationary);

    s.BeginFrame();
    ASSERT_EQ(s.Touches().size(), 1u);
    EXPECT_EQ(s.Touches()[0].fingerId, 1);
}

}  // namespace
