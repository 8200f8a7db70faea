#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input_state.hpp"
#include "engine/object.hpp"
#include "engine/render_settings.hpp"
#include "engine/screen.hpp"

namespace Engine {

class Renderer;
class Runtime;

// The seam to the machine: window, screen, input, clipboard and drawing. This base is a headless
// machine that draws nothing: a fixed screen, no input events, an in-memory clipboard. HeadlessBackend
// adds a software renderer and lets tests set the screen and inject input; SdlBackend is a window.
class PlatformBackend {
  public:
    virtual ~PlatformBackend() = default;
    virtual bool IsHeadless() const { return true; }
    // First phase of a frame: platform events and input. Overrides call this first; it starts the
    // input frame.
    virtual void PumpEvents(Runtime&) { input_.BeginFrame(); }
    // Fifth phase: draw and present the frame.
    virtual void Render(Runtime&) {}

    const ScreenState& Screen() const noexcept { return screen_; }
    // AutoRotation is a request, not a way the screen can be held: the orientation stays.
    virtual void SetOrientation(ScreenOrientation orientation) {
        if (orientation != ScreenOrientation::AutoRotation) screen_.orientation = orientation;
    }
    virtual void SetFullScreen(bool fullScreen, FullScreenMode mode) {
        screen_.fullScreen = fullScreen;
        screen_.fullScreenMode = mode;
    }
    virtual void SetBrightness(float brightness) { screen_.brightness = brightness; }

    const InputState& Input() const noexcept { return input_; }
    // The text field that has the keyboard, or none (see Input::KeyboardTaken).
    Handle<Object>& KeyboardOwner() noexcept { return keyboardOwner_; }
    bool CursorVisible() const noexcept { return cursorVisible_; }
    virtual void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    int CursorLockState() const noexcept { return cursorLock_; }
    virtual void SetCursorLockState(int mode) { cursorLock_ = mode; }

    virtual std::string GetClipboardText() { return clipboard_; }
    virtual void SetClipboardText(std::string_view text) { clipboard_ = std::string(text); }

    // Hands a url to the desktop. Headless machines open nothing; they only keep the list.
    virtual void OpenUrl(std::string_view url) { openedUrls_.emplace_back(url); }
    const std::vector<std::string>& OpenedUrls() const noexcept { return openedUrls_; }

    // The renderer the frame is drawn with, or nullptr when this backend draws nothing.
    virtual Renderer* GetRenderer() { return nullptr; }

    RenderSettings& GetRenderSettings() noexcept { return renderSettings_; }

  protected:
    ScreenState screen_;
    InputState input_;
    Handle<Object> keyboardOwner_;
    std::string clipboard_;
    bool cursorVisible_ = true;
    int cursorLock_ = 0;
    std::vector<std::string> openedUrls_;
    RenderSettings renderSettings_;
};

}  // namespace Engine
