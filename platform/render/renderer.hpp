#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/value_types.hpp"
#include "render/draw_list.hpp"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace Engine {

class Runtime;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const noexcept;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Draws the frame through SDL's 2D renderer: accelerated in a window, software on a surface of its
// own when headless (no video device needed). Each frame it clears to the clear colour, runs the draw
// hooks in order (lowest order first, then the order added), writes a requested screenshot and
// presents.
//
// Drawing coordinates are output pixels with the origin at the top-left corner, as SDL has them;
// screen and input coordinates have it at the bottom-left: renderY = Screen::Height() - screenY.
//
// The hooks' drawing calls are recorded and issued at the end of the frame, batched on an accelerated
// renderer (runs of quads of one texture, and of fills, as one geometry call each; DrawList). A frame whose
// calls are exactly those of the frame shown, with no texture made or changed since, is not drawn or
// presented again: a still screen costs its layout, not its pixels. (A hook that reads the pixels gets what
// it drew so far, and that frame is drawn.)
//
// Textures belong to one SDL renderer. When the backend has to recreate it (a headless screen
// resized), Generation() changes and cached textures must be made again.
class Renderer {
  public:
    using DrawHook = std::function<void(Renderer&)>;
    using HookId = std::uint64_t;

    // A software renderer drawing into a surface of its own. Sizes below 1 are drawn as 1.
    static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
    // A software renderer without a target: it makes no SDL object, draws nothing and measures 0 x 0
    // until ResizeTarget gives it one.
    static std::unique_ptr<Renderer> CreateSoftwareWithoutTarget();
    // A renderer for the window: accelerated when possible, else software.
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* Native() const noexcept { return renderer_; }
    bool IsSoftware() const noexcept { return software_; }
    std::uint64_t Generation() const noexcept { return generation_; }
    // Output size in pixels.
    int Width() const;
    int Height() const;
    // Software renderers only: a new target of that size (and a new generation).
    void ResizeTarget(int width, int height);
    // Software renderers only: no target any more (and a new generation).
    void DropTarget();

    Color ClearColor() const noexcept { return clearColor_; }
    void ClearColor(Color color) { clearColor_ = color; }

    // A hook draws on every frame until removed; hooks may add or remove hooks while they run (the
    // change counts from the next frame). An exception from a hook is logged and the frame goes on.
    HookId AddDrawHook(DrawHook hook, int order = 0);
    void RemoveDrawHook(HookId id);
    std::size_t DrawHookCount() const noexcept { return hooks_.size(); }

    // Small helpers over the SDL renderer, in drawing coordinates.
    void FillRect(const Rect& rect, Color color);
    void SetClipRect(const std::optional<Rect>& rect);

    // The drawing calls of a frame, in output pixels, blended (what the helpers above and the UI
    // toolkit draw with). `source` null: the whole texture.
    void Fill(const SDL_Rect& where, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& where, std::uint8_t r,
              std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // `clip` null: no clip.
    void Clip(const SDL_Rect* clip);
    // A texture was made or its pixels changed: the next frame is drawn even if its calls are the same.
    void TexturesChanged() noexcept { texturesChanged_ = true; }
    // What was shown must be drawn again whatever the next frame holds (the window was exposed or
    // resized).
    void Invalidate() noexcept { invalidated_ = true; }
    // Frames that were not drawn again because they were the frame shown.
    std::uint64_t FramesReused() const noexcept { return framesReused_; }
    // Frames whose calls were issued to SDL.
    std::uint64_t FramesDrawn() const noexcept { return framesDrawn_; }
    // SDL drawing calls issued in the last frame: a batch of quads counts once, a frame not drawn
    // again none (the profiler's counter "SDL draw calls").
    std::size_t SdlDrawCalls() const noexcept { return sdlCalls_; }

    // For a target no one looks at (headless): only a frame that is captured is drawn, by a requested
    // screenshot or a hook that reads the pixels; the others are recorded and dropped.
    void DrawOnlyCaptures(bool only) noexcept { capturesOnly_ = only; }
    bool DrawsOnlyCaptures() const noexcept { return capturesOnly_; }

    // One frame: clear, hooks, screenshot, present.
    void Frame(const Runtime& runtime);

    // Whether frames are drawn: false for a software renderer without a target. A frame that is not
    // drawn still runs the hooks, so that what they work out for drawing (layouts) stays current, but
    // they must draw nothing.
    bool Drawing() const noexcept { return renderer_ != nullptr; }

    // The pixels drawn so far in this frame as an RGBA32 surface (null on failure, with the SDL error
    // logged). Call it from a draw hook or after Frame of a software renderer.
    SurfacePtr ReadPixels() const;
    // Writes the current pixels as PNG; false with `error` set on failure.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Writes a PNG of frame `frame` (the engine's frame count, the first frame is 1), or with no
    // frame, of the frame in which the engine is asked to quit.
    void RequestScreenshot(std::filesystem::path file, std::optional<std::int64_t> frame = std::nullopt);
    enum class ScreenshotStatus { None, Pending, Written, Failed };
    ScreenshotStatus GetScreenshotStatus() const noexcept { return screenshotStatus_; }
    const std::string& ScreenshotError() const noexcept { return screenshotError_; }

  private:
    Renderer();
    void CaptureScreenshot(const Runtime& runtime);
    bool ScreenshotDue(const Runtime& runtime) const;
    // Clears the target (first time in a frame) and issues the calls recorded and not yet issued.
    void IssueRecorded() const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // software renderers only
    bool software_ = false;
    std::uint64_t generation_ = 1;
    Color clearColor_ = Color::Black();
    struct Hook {
        HookId id;
        int order;
        DrawHook draw;
    };
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 1;
    std::filesystem::path screenshotFile_;
    std::optional<std::int64_t> screenshotFrame_;
    ScreenshotStatus screenshotStatus_ = ScreenshotStatus::None;
    std::string screenshotError_;
    // This frame's calls, and those of the frame on the screen.
    DrawList frame_, shown_;
    mutable std::size_t issued_ = 0;    // calls of frame_ already drawn
    mutable std::size_t sdlCalls_ = 0;  // SDL drawing calls issued this frame (batches count once)
    std::uint64_t counter_ = 0;         // the profiler's "SDL draw calls"
    mutable bool cleared_ = false;      // this frame's target cleared
    bool hooksRunning_ = false;         // between the start of a frame and the end of its hooks
    bool texturesChanged_ = true;
    bool invalidated_ = true;
    std::uint64_t framesReused_ = 0;
    std::uint64_t framesDrawn_ = 0;
    bool capturesOnly_ = false;
};

}  // namespace Engine
