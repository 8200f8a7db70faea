#pragma once

#include <memory>
#include <vector>

#include "engine/platform_backend.hpp"
#include "render/renderer.hpp"

namespace Engine {

// A deterministic machine without a window: tests set the screen and queue input events, which are
// applied, in order, when the next frame pumps its events. Frames are drawn by a software renderer on
// a surface of the screen's size, made on first use of GetRenderer().
class HeadlessBackend : public PlatformBackend {
  public:
    HeadlessBackend() = default;
    HeadlessBackend(int width, int height, float dpi = 0);
    // Makes a headless backend the runtime's backend and returns it.
    static HeadlessBackend& Install(Runtime& runtime, int width = 1920, int height = 1080, float dpi = 0);

    void PumpEvents(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    Renderer* GetRenderer() override;

    // Screen facts, in effect at once. A new size also resets the safe area to the whole screen and the
    // resolutions to that one size; a size of 0 (a minimised window) is allowed.
    void SetScreenSize(int width, int height);
    void SetDpi(float dpi) { screen_.dpi = dpi; }
    void SetSafeArea(Rect area) { screen_.safeArea = area; }
    void SetCutouts(std::vector<Rect> cutouts) { screen_.cutouts = std::move(cutouts); }
    void SetResolutions(std::vector<Resolution> resolutions) { screen_.resolutions = std::move(resolutions); }
    void SetTouchSupported(bool supported) { input_.touchSupported = supported; }
    void SetMousePresent(bool present) { input_.mousePresent = present; }
    // Portrait or landscape also swaps the screen's sides when they do not match.
    void SetOrientation(ScreenOrientation orientation) override;

    // Whether frames are drawn (by default they are). A run that no one looks at can leave drawing
    // off: the renderer then has no target and makes no SDL object, so neither the time nor the memory
    // of drawing is spent, while its hooks still keep layouts current.
    void SetDrawing(bool drawing);

    // Input for the next frame.
    void Queue(InputEvent event) { queued_.push_back(std::move(event)); }
    void KeyDown(KeyCode key) { Queue(InputEvent::KeyDown(key)); }
    void KeyUp(KeyCode key) { Queue(InputEvent::KeyUp(key)); }
    // Down and up in the same frame.
    void TapKey(KeyCode key);
    void TypeText(std::string text) { Queue(InputEvent::TextInput(std::move(text))); }
    void Compose(std::string text) { Queue(InputEvent::Composition(std::move(text))); }
    void MouseMove(Vector2 position) { Queue(InputEvent::MouseMove(position)); }
    void MouseDown(Vector2 position, int button = 0) { Queue(InputEvent::MouseDown(button, position)); }
    void MouseUp(Vector2 position, int button = 0) { Queue(InputEvent::MouseUp(button, position)); }
    void Scroll(Vector2 delta) { Queue(InputEvent::Scroll(delta)); }
    void TouchDown(std::int64_t finger, Vector2 position) { Queue(InputEvent::TouchDown(finger, position)); }
    void TouchMove(std::int64_t finger, Vector2 position) { Queue(InputEvent::TouchMove(finger, position)); }
    void TouchUp(std::int64_t finger, Vector2 position) { Queue(InputEvent::TouchUp(finger, position)); }
    void TouchCancel(std::int64_t finger) { Queue(InputEvent::TouchCancel(finger)); }

  private:
    void SizeTarget();

    std::vector<InputEvent> queued_;
    std::unique_ptr<Renderer> renderer_;
    bool drawing_ = true;
};

}  // namespace Engine
