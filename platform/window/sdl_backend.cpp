/*
 * Runs the engine in a real SDL window: it opens the window and its renderer, turns SDL events
 * into engine input, and keeps the screen facts current. PumpEvents drains SDL's queue through
 * HandleEvent, which applies input events to the shared input state and calls RefreshScreen on
 * window changes. RefreshScreen also computes the pixel scales that ToScreen needs for mouse
 * positions, so it has to run after any change of window size. The renderer depends on the window
 * and the window on SDL's video subsystem, so they are made in that order and torn down in
 * reverse.
 */
#include "window/sdl_backend.hpp"

#include <fmt/format.h>
#include "render/sdl_api.hpp"

#include <algorithm>

#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "engine/runtime.hpp"
#include "window/window_size.hpp"

namespace Engine {

namespace {

// SDL orders the buttons left, middle, right, whereas the engine puts right (1) before middle (2),
// so subtracting one would not do. The result -1 marks a button without an engine number, and
// HandleEvent drops its events.
int EngineMouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

ScreenOrientation FromSdl(SDL_DisplayOrientation o, int width, int height) {
    switch (o) {
        case SDL_ORIENTATION_LANDSCAPE:
            return ScreenOrientation::LandscapeLeft;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return ScreenOrientation::LandscapeRight;
        case SDL_ORIENTATION_PORTRAIT:
            return ScreenOrientation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return ScreenOrientation::PortraitUpsideDown;
        default:
            // When SDL cannot tell the orientation, the shape decides: 720x1280 counts as
            // Portrait, and a square as LandscapeLeft.
            return width < height ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    }
}

}  // namespace

SdlBackend::SdlBackend(SdlWindowOptions options) {
    // Touches stay touches and the mouse stays the mouse: no synthetic events of the other kind.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Both hints are set before the video subsystem starts, ahead of any event.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw InvalidOperationException(fmt::format("Cannot start SDL's video: {}", SDL_GetError()));
    }
    // With high-DPI allowed, the drawable can have more pixels than the window has units, which is
    // why RefreshScreen measures both.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Rect usable{};
    // If the query fails, the bounds are zeroed, so FitWindowSize receives 0 by 0 and not a
    // half-filled rectangle.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    WindowSize design = kDesignWindowSize;
    if (options.portrait) {
        std::swap(design.width, design.height);
        // Holding the orientation makes RefreshScreen report Portrait even when the display itself
        // is landscape.
        heldOrientation_ = ScreenOrientation::Portrait;
    }
    const WindowSize size = FitWindowSize({options.width, options.height}, {usable.w, usable.h}, design);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, flags);
    if (!window_) {
        // The message is copied first, because SDL_GetError returns SDL's own buffer, which the
        // shutdown call may overwrite.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw InvalidOperationException(fmt::format("Cannot open a window: {}", reason));
    }
    try {
        renderer_ = Renderer::CreateForWindow(window_);
    } catch (...) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    SDL_RendererInfo info;
    const char* rendererName = SDL_GetRendererInfo(renderer_->Native(), &info) == 0 ? info.name : "?";
    Log::Info(fmt::format("Window: video driver {}, renderer {}", SDL_GetCurrentVideoDriver(), rendererName));
    // SDL sends SDL_TEXTINPUT and SDL_TEXTEDITING only while text input is started; without this
    // call typed text would never arrive.
    SDL_StartTextInput();
    input_.touchSupported = SDL_GetNumTouchDevices() > 0;
    input_.mousePresent = true;
    RefreshScreen();
}

SdlBackend::~SdlBackend() {
    // The renderer draws into the window, so it must go before SDL_DestroyWindow; left to the
    // member's own destruction it would go too late.
    renderer_.reset();
    SDL_StopTextInput();
    SDL_EnableScreenSaver();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::SetOrientation(ScreenOrientation orientation) {
    if (orientation == ScreenOrientation::AutoRotation) return;
    heldOrientation_ = orientation;
    const bool portrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A 1280x720 window asked for Portrait becomes 720x1280. Equal sides are left alone, since
    // swapping them changes nothing.
    if ((w < h) != portrait && w != h) {
        SDL_SetWindowSize(window_, h, w);
        renderer_->Invalidate();
    }
    // Runs even without a resize, because the reported orientation comes from heldOrientation_,
    // which has just changed.
    RefreshScreen();
}

void SdlBackend::RefreshScreen() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_->Native(), &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Pixels per window unit: a window 800 wide with 1600 output pixels gives 2. A zero window
    // size falls back to 1 and so avoids a division by zero.
    pixelScaleX_ = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    pixelScaleY_ = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    screen_.width = pw;
    screen_.height = ph;
    screen_.safeArea = Rect(0, 0, static_cast<float>(pw), static_cast<float>(ph));

    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    float ddpi = 0;
    screen_.dpi = SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 ? ddpi : 0;
    // An orientation set by the game or the portrait option wins over what the display reports.
    screen_.orientation = heldOrientation_.value_or(FromSdl(SDL_GetDisplayOrientation(display), pw, ph));

    Uint32 flags = SDL_GetWindowFlags(window_);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so it is tested first
    // and compared in full. A plain bit test would mistake exclusive full screen for the desktop
    // kind.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
        screen_.fullScreen = true;
        screen_.fullScreenMode = FullScreenMode::FullScreenWindow;
    } else if (flags & SDL_WINDOW_FULLSCREEN) {
        screen_.fullScreen = true;
        screen_.fullScreenMode = FullScreenMode::ExclusiveFullScreen;
    } else {
        screen_.fullScreen = false;
        screen_.fullScreenMode =
            (flags & SDL_WINDOW_MAXIMIZED) ? FullScreenMode::MaximizedWindow : FullScreenMode::Windowed;
    }
    screen_.brightness = SDL_GetWindowBrightness(window_);

    SDL_DisplayMode mode;
    screen_.refreshRate = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    screen_.resolutions.clear();
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        Resolution r{mode.w, mode.h, mode.refresh_rate};
        // SDL can list the same size and rate once per pixel format; Resolution carries no format,
        // so those repeats are dropped.
        if (std::find(screen_.resolutions.begin(), screen_.resolutions.end(), r) ==
            screen_.resolutions.end()) {
            screen_.resolutions.push_back(r);
        }
    }
    // Lowest first, as a settings menu lists them.
    std::sort(
        screen_.resolutions.begin(), screen_.resolutions.end(), [](const Resolution& a, const Resolution& b) {
            return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
        });
}

// Scales window units to pixels and flips y, as SDL counts down from the top and the engine up
// from the bottom. With scale 2 and a screen 1200 pixels high, window point (100, 50) becomes
// (200, 1100).
Vector2 SdlBackend::ToScreen(float windowX, float windowY) const {
    return {windowX * pixelScaleX_, static_cast<float>(screen_.height) - windowY * pixelScaleY_};
}

void SdlBackend::ApplySleepTimeout(int timeout) {
    // PumpEvents calls this every time, so SDL is only bothered when the value changes. Any value
    // other than NeverSleep simply allows the screen saver; its length is not passed to SDL.
    if (timeout == appliedSleepTimeout_) return;
    appliedSleepTimeout_ = timeout;
    if (timeout == Screen::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlBackend::PumpEvents(Runtime& runtime) {
    PlatformBackend::PumpEvents(runtime);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, runtime);
    ApplySleepTimeout(runtime.sleepTimeout);
}

void SdlBackend::HandleEvent(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_QUIT:
            runtime.Quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go after the focus has left are not reported to this window, so a
                // Release event is applied now and not left to key-ups that may never come.
                input_.Apply(InputEvent::Release());
            } else {
                RefreshScreen();
                renderer_->Invalidate();  // shown, exposed, resized: what the window shows is gone
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The key comes from the keysym, which follows the keyboard layout, not from the
            // physical scancode. Keys without an engine code are skipped.
            KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
            if (key == KeyCode::None) break;
            input_.Apply(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key, e.key.repeat != 0)
                                               : InputEvent::KeyUp(key));
            break;
        }
        case SDL_TEXTINPUT:
            input_.Apply(InputEvent::TextInput(e.text.text));
            break;
        case SDL_TEXTEDITING:
            input_.Apply(InputEvent::Composition(e.edit.text));
            break;
        case SDL_MOUSEMOTION:
            // SDL marks mouse events it makes out of touches with this id. Skipping them keeps one
            // finger from counting as both touch and mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input_.Apply(InputEvent::MouseMove(
                ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = EngineMouseButton(e.button.button);
            if (button < 0) break;
            Vector2 at = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input_.Apply(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, at)
                                                       : InputEvent::MouseUp(button, at));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With "natural" scrolling SDL reports the direction as flipped; negating undoes it,
            // so a flipped preciseY of 1.5 is applied as -1.5.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.Apply(InputEvent::Scroll(Vector2(e.wheel.preciseX * flip, e.wheel.preciseY * flip)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL may not list a touch device until it is first used, so the count taken in the
            // constructor can miss it; a finger event proves there is one.
            input_.touchSupported = true;
            // Finger positions are fractions of the window from its top-left corner, so they scale
            // by the pixel size directly and bypass ToScreen. On an 800x600 screen (0.25, 0.25)
            // becomes (200, 450).
            Vector2 at(e.tfinger.x * static_cast<float>(screen_.width),
                       (1.0f - e.tfinger.y) * static_cast<float>(screen_.height));
            auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                input_.Apply(InputEvent::TouchDown(finger, at, e.tfinger.pressure));
            } else if (e.type == SDL_FINGERMOTION) {
                input_.Apply(InputEvent::TouchMove(finger, at, e.tfinger.pressure));
            } else {
                input_.Apply(InputEvent::TouchUp(finger, at));
            }
            break;
        }
        default:
            break;
    }
}

void SdlBackend::Render(Runtime& runtime) {
    renderer_->Frame(runtime);
}

void SdlBackend::SetFullScreen(bool fullScreen, FullScreenMode mode) {
    // Flags of 0 mean windowed, which also covers a full-screen request with a mode other than the
    // two below.
    Uint32 flags = 0;
    if (fullScreen && mode == FullScreenMode::ExclusiveFullScreen) flags = SDL_WINDOW_FULLSCREEN;
    if (fullScreen && mode == FullScreenMode::FullScreenWindow) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, flags);
    // Maximising comes after leaving full screen, and RefreshScreen then records the state the
    // window really has, not the one requested.
    if (mode == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(window_);
    RefreshScreen();
}

void SdlBackend::SetBrightness(float brightness) {
    SDL_SetWindowBrightness(window_, brightness);
    // The value is read back from SDL, so the screen facts follow what SDL holds and not merely
    // what was asked.
    screen_.brightness = SDL_GetWindowBrightness(window_);
}

void SdlBackend::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    PlatformBackend::SetCursorVisible(visible);
}

void SdlBackend::SetCursorLockState(int mode) {
    // Both switches are set on each call, so going from Locked (1) to Confined (2) turns relative
    // mode off as it turns the grab on, and any other mode clears both.
    SDL_SetRelativeMouseMode(mode == 1 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window_, mode == 2 ? SDL_TRUE : SDL_FALSE);
    PlatformBackend::SetCursorLockState(mode);
}

std::string SdlBackend::GetClipboardText() {
    char* text = SDL_GetClipboardText();
    // SDL hands over a buffer the caller must free with SDL_free, so the text is copied first; a
    // null result becomes an empty string.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlBackend::SetClipboardText(std::string_view text) {
    // A string_view need not end in a zero byte, which SDL's C interface requires, hence the
    // temporary string. Text after an embedded zero byte is not passed on.
    SDL_SetClipboardText(std::string(text).c_str());
}

void SdlBackend::OpenUrl(std::string_view url) {
    PlatformBackend::OpenUrl(url);
    // Failure is only logged; the caller gets neither an exception nor a result.
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning(fmt::format("OpenUrl: cannot open {}: {}", url, SDL_GetError()));
    }
}

}  // namespace Engine
