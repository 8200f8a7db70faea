#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/platform_backend.hpp"
#include "render/renderer.hpp"

struct SDL_Window;
union SDL_Event;

namespace Engine {

struct SdlWindowOptions {
    std::string title = "Kestrune";
    // 0: fitted to the display (FitWindowSize), from the other side when only one is given.
    int width = 0;
    int height = 0;
    bool resizable = true;
    bool hidden = false;
    // The default size stands upright, and the window reports a portrait orientation.
    bool portrait = false;
};

// A window through SDL2: events and input, screen facts of the window's display, the system clipboard
// and an SDL renderer (accelerated when the driver has one). Works under the offscreen and dummy video
// drivers too, which tests use.
class SdlBackend : public PlatformBackend {
  public:
    // Throws InvalidOperationException, with SDL's reason, when no window can be opened.
    explicit SdlBackend(SdlWindowOptions options = {});
    ~SdlBackend() override;

    bool IsHeadless() const override { return false; }
    void PumpEvents(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    Renderer* GetRenderer() override { return renderer_.get(); }

    // A desktop window does not rotate: asking for portrait or landscape swaps its sides when they do
    // not match, and the orientation asked for is the one reported from then on.
    void SetOrientation(ScreenOrientation orientation) override;
    void SetFullScreen(bool fullScreen, FullScreenMode mode) override;
    void SetBrightness(float brightness) override;
    void SetCursorVisible(bool visible) override;
    void SetCursorLockState(int mode) override;
    std::string GetClipboardText() override;
    void SetClipboardText(std::string_view text) override;
    void OpenUrl(std::string_view url) override;

    SDL_Window* Window() const noexcept { return window_; }
    // Translates one SDL event into the input state (used by PumpEvents; public for tests).
    void HandleEvent(const SDL_Event& event, Runtime& runtime);

  private:
    void RefreshScreen();
    Vector2 ToScreen(float windowX, float windowY) const;
    void ApplySleepTimeout(int timeout);

    SDL_Window* window_ = nullptr;
    std::optional<ScreenOrientation> heldOrientation_;
    std::unique_ptr<Renderer> renderer_;
    std::unordered_map<std::int64_t, bool> fingers_;
    int appliedSleepTimeout_ = 0;
    float pixelScaleX_ = 1, pixelScaleY_ = 1;
};

// The engine key for an SDL key code; KeyCode::None for keys the engine does not name.
KeyCode KeyCodeFromSdl(std::int32_t sdlKey);

}  // namespace Engine
