/*
 * Turns a stream of raw events into the keyboard, mouse and touch state of one frame. BeginFrame
 * must run before the frame's events are applied, since it clears the one-frame sets and moves
 * touches on to their next phase, while held keys and buttons carry over. Apply handles keys, text
 * and mouse itself and passes touches to ApplyTouch. Touches and their private records sit in two
 * vectors that must be grown and shrunk together, index for index.
 */
#include "engine/input_state.hpp"

#include <algorithm>

namespace Engine {

// Key 0 (None) and values outside the bitset read as not pressed; the range check matters because
// test throws on a bad index.
bool InputState::Bit(const std::bitset<KeyCodeLimit>& bits, KeyCode key) {
    int k = static_cast<int>(key);
    return k > 0 && k < KeyCodeLimit && bits.test(static_cast<std::size_t>(k));
}

bool InputState::MouseBit(const std::bitset<8>& bits, int button) {
    return button >= 0 && button < 8 && bits.test(static_cast<std::size_t>(button));
}

int InputState::Modifiers() const {
    int mods = ModNone;
    if (GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift)) mods |= ModShift;
    if (GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl)) mods |= ModControl;
    if (GetKey(KeyCode::LeftAlt) || GetKey(KeyCode::RightAlt)) mods |= ModAlt;
    if (GetKey(KeyCode::LeftCommand) || GetKey(KeyCode::RightCommand)) mods |= ModCommand;
    return mods;
}

void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    mouseDown_.reset();
    mouseUp_.reset();
    presses_.clear();
    text_.clear();
    scroll_ = {};
    // Goes backwards so that an erase does not shift entries still to be visited. Ended touches
    // were visible for the whole previous frame and go now.
    for (std::size_t i = touches_.size(); i-- > 0;) {
        if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        Finger& f = fingers_[i];
        t.deltaPosition = {};
        // A touch that began and ended last frame takes its delayed end phase here, stays listed
        // for this frame and is erased by the next BeginFrame.
        t.phase = f.endPending ? f.pendingPhase : TouchPhase::Stationary;
        f.endPending = false;
        f.frameStart = t.position;
    }
}

void InputState::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    int k = static_cast<int>(e.key);
    bool validKey = k > 0 && k < KeyCodeLimit;
    switch (e.type) {
        case T::KeyDown:
            if (!validKey) return;
            // An auto-repeat, or a second down for a held key, still adds a key press below but
            // does not count as newly down.
            if (!e.repeat && !held_.test(k)) {
                held_.set(k);
                down_.set(k);
            }
            // Modifiers is read after the key is marked held, so pressing Shift itself records
            // ModShift.
            presses_.push_back({e.key, Modifiers(), e.repeat});
            break;
        case T::KeyUp:
            // A release for a key that is not held is dropped, such as one arriving after
            // ReleaseAll has already reported it up.
            if (!validKey || !held_.test(k)) return;
            held_.reset(k);
            up_.set(k);
            break;
        case T::Text:
            text_ += e.text;
            composition_.clear();
            break;
        case T::Composition:
            composition_ = e.text;
            break;
        case T::MouseMove:
            mousePosition_ = e.position;
            break;
        case T::MouseDown:
            mousePosition_ = e.position;
            // The position above is taken even when the button is out of range or already held.
            if (e.button < 0 || e.button >= 8 || mouseHeld_.test(e.button)) return;
            mouseHeld_.set(e.button);
            mouseDown_.set(e.button);
            break;
        case T::MouseUp:
            mousePosition_ = e.position;
            if (e.button < 0 || e.button >= 8 || !mouseHeld_.test(e.button)) return;
            mouseHeld_.reset(e.button);
            mouseUp_.set(e.button);
            break;
        case T::Scroll:
            scroll_ = scroll_ + e.delta;
            break;
        case T::ReleaseAll:
            composition_.clear();
            // Merged with |= so that keys released earlier in this frame keep their up flag.
            up_ |= held_;
            held_.reset();
            mouseUp_ |= mouseHeld_;
            mouseHeld_.reset();
            for (std::size_t i = 0; i < touches_.size(); ++i) {
                // Cancelling changes phases but never the list's size, so the loop may index it
                // while calling; touches already over are not found and stay as they are.
                ApplyTouch(InputEvent::TouchCancel(fingers_[i].platformId));
            }
            break;
        default:
            ApplyTouch(e);
            break;
    }
}

// Touches that are over, or waiting to be, are skipped, because the platform may reuse an id while
// the old touch is still listed. The new contact then gets its own entry.
int InputState::FindLiveTouch(std::int64_t platformId) const {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        bool over = touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled ||
                    fingers_[i].endPending;
        if (!over && fingers_[i].platformId == platformId) return static_cast<int>(i);
    }
    return -1;
}

// Gives the lowest id not in the list: with 0 and 2 taken it returns 1. Ended touches hold their
// id until they are erased.
int InputState::FreeFingerId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(touches_.begin(), touches_.end(),
                         [id](const Touch& t) { return t.fingerId == id; })) {
            return id;
        }
    }
}

void InputState::ApplyTouch(const InputEvent& e) {
    using T = InputEvent::Type;
    int index = FindLiveTouch(e.finger);
    if (index < 0) {
        // A move for an unknown finger starts a touch, so a finger still down after ReleaseAll
        // comes back as a new one.
        if (e.type != T::TouchDown && e.type != T::TouchMove) return;  // an end for a finger never seen
        Touch t;
        t.fingerId = FreeFingerId();
        t.position = t.rawPosition = e.position;
        t.pressure = e.pressure;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        fingers_.push_back({e.finger, e.position});
        return;
    }
    Touch& t = touches_[static_cast<std::size_t>(index)];
    Finger& f = fingers_[static_cast<std::size_t>(index)];
    // A cancel event carries no position, so the last known one is kept.
    if (e.type != T::TouchCancel) {
        t.position = e.position;
        // Measured from the frame's start rather than added up: from x = 10, moves to 14 and then
        // 19 give 9.
        t.deltaPosition = e.position - f.frameStart;
    }
    switch (e.type) {
        case T::TouchDown:
        case T::TouchMove:
            t.pressure = e.pressure;
            // Began outlasts moves in the same frame, so readers do not miss the start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            break;
        case T::TouchUp:
        case T::TouchCancel: {
            TouchPhase end = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            // Overwriting Began would hide the start of a quick tap, so the end waits for
            // BeginFrame.
            if (t.phase == TouchPhase::Began) {
                f.endPending = true;
                f.pendingPhase = end;
            } else {
                t.phase = end;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Engine
