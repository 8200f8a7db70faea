#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "engine/input_types.hpp"

namespace Engine {

// The input of one frame, built from raw events. BeginFrame starts a frame: it forgets what went down
// or up, the typed text and the scroll, and retires touches that ended. Events applied afterwards make
// up the frame that the components then read.
//
// A touch that begins and ends within one frame is reported as Began in that frame and Ended in the
// next, so both phases are seen; a key or button pressed and released within one frame reads as down
// and up in that frame.
class InputState {
  public:
    void BeginFrame();
    void Apply(const InputEvent& event);

    bool GetKey(KeyCode key) const { return Bit(held_, key); }
    bool GetKeyDown(KeyCode key) const { return Bit(down_, key); }
    bool GetKeyUp(KeyCode key) const { return Bit(up_, key); }
    bool AnyKey() const { return held_.any() || mouseHeld_.any(); }
    bool AnyKeyDown() const { return down_.any() || mouseDown_.any(); }
    int Modifiers() const;
    const std::vector<KeyPress>& KeyPresses() const noexcept { return presses_; }
    const std::string& InputString() const noexcept { return text_; }
    // Lasts across frames until the input method changes or ends it, or the text is typed.
    const std::string& CompositionString() const noexcept { return composition_; }

    bool GetMouseButton(int button) const { return MouseBit(mouseHeld_, button); }
    bool GetMouseButtonDown(int button) const { return MouseBit(mouseDown_, button); }
    bool GetMouseButtonUp(int button) const { return MouseBit(mouseUp_, button); }
    Vector2 MousePosition() const noexcept { return mousePosition_; }
    Vector2 MouseScrollDelta() const noexcept { return scroll_; }

    const std::vector<Touch>& Touches() const noexcept { return touches_; }

    bool touchSupported = false;
    bool mousePresent = true;

  private:
    struct Finger {
        std::int64_t platformId = 0;
        Vector2 frameStart;       // position at the start of this frame
        bool endPending = false;  // began and ended in the same frame
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    static bool Bit(const std::bitset<KeyCodeLimit>& bits, KeyCode key);
    static bool MouseBit(const std::bitset<8>& bits, int button);
    int FindLiveTouch(std::int64_t platformId) const;
    int FreeFingerId() const;
    void ApplyTouch(const InputEvent& event);

    std::bitset<KeyCodeLimit> held_, down_, up_;
    std::bitset<8> mouseHeld_, mouseDown_, mouseUp_;
    std::vector<KeyPress> presses_;
    std::string text_, composition_;
    Vector2 mousePosition_, scroll_;
    std::vector<Touch> touches_;
    std::vector<Finger> fingers_;  // parallel to touches_
};

}  // namespace Engine
