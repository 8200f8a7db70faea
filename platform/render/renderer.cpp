/*
 * Records what the draw hooks ask for and decides at the end of each frame whether to issue it to
 * SDL, drop it or leave the picture already shown. Frame drives this: Fill, Copy and Clip only
 * append to frame_, and IssueRecorded replays whatever lies beyond issued_, so it can run in the
 * middle of a frame for ReadPixels and again at the end. A headless renderer and its target
 * surface are made, replaced and destroyed together, and replacing or dropping them changes the
 * generation.
 */
#include "render/renderer.hpp"

#include <fmt/format.h>
#include "render/sdl_api.hpp"

#include <algorithm>
#include <cmath>

#include "base/exceptions.hpp"
#include "base/log.hpp"
#include "base/profiler.hpp"
#include "engine/runtime.hpp"
#include "render/image_codec.hpp"

namespace Engine {

namespace {

// Maps 0..1 to 0..255, rounding to the nearest level (0.5 gives 127.5, so 128) and clamping what
// lies outside.
std::uint8_t Channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Floors both edges instead of the size, so rectangles that share an edge neither overlap nor
// leave a gap: x 10.6 with width 5 covers 10 to 15, and a neighbour starting at 15.6 begins at 15.
// A rectangle within one pixel, such as x 10.2 with width 0.5, gets width 0, and so does a
// negative width.
SDL_Rect ToSdl(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::floor(r.x + r.width)), y1 = static_cast<int>(std::floor(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const noexcept {
    SDL_FreeSurface(surface);
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    // Set before ResizeTarget, which returns at once for a renderer that is not software.
    r->software_ = true;
    r->ResizeTarget(width, height);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateSoftwareWithoutTarget() {
    std::unique_ptr<Renderer> r(new Renderer());
    r->software_ = true;
    return r;
}

// target_ stays null even when the software fallback is taken; that is how ResizeTarget and
// DropTarget tell a window's renderer from a headless one and leave it alone.
std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->renderer_) {
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        r->software_ = true;
    }
    if (!r->renderer_) {
        throw InvalidOperationException(
            fmt::format("Cannot create a renderer for the window: {}", SDL_GetError()));
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    return r;
}

Renderer::Renderer() {
    // The callback holds `this`, so the destructor has to remove the counter.
    counter_ = ProfileCounters::Add("SDL draw calls", [this] { return static_cast<double>(sdlCalls_); });
}

Renderer::~Renderer() {
    ProfileCounters::Remove(counter_);
    // The renderer goes before the surface, since a software renderer draws into that surface.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

void Renderer::ResizeTarget(int width, int height) {
    if (!software_ || (renderer_ && !target_)) return;  // a window's renderer follows its window
    width = std::max(1, width);
    height = std::max(1, height);
    // The same size keeps the renderer, and with it the generation and the textures made for it.
    if (target_ && target_->w == width && target_->h == height) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        throw InvalidOperationException(
            fmt::format("Cannot create a {} x {} drawing surface: {}", width, height, SDL_GetError()));
    }
    // The new surface and renderer are both made before the old ones are touched, so a failure
    // throws with the previous target still in use.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        throw InvalidOperationException(fmt::format("Cannot create a software renderer: {}", SDL_GetError()));
    }
    // Only replacing a renderer changes the generation here: a first target has no textures to
    // outdate, and after DropTarget the generation has already moved on.
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        ++generation_;
    }
    if (target_) SDL_FreeSurface(target_);
    renderer_ = renderer;
    target_ = surface;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The new surface holds no picture yet; without this, a frame with the same calls as shown_
    // would be skipped and leave it empty.
    invalidated_ = true;
}

// With renderer_ null, Drawing() is false and the recording calls do nothing until ResizeTarget
// makes a new target.
void Renderer::DropTarget() {
    if (!software_ || !target_) return;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    renderer_ = nullptr;
    target_ = nullptr;
    ++generation_;
}

int Renderer::Width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

Renderer::HookId Renderer::AddDrawHook(DrawHook hook, int order) {
    HookId id = nextHookId_++;
    Hook h{id, order, std::move(hook)};
    // upper_bound finds the place after the hooks of equal order, which keeps them in the order
    // added: with orders 0, 0, 10, another 0 goes in third.
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), order,
                               [](int o, const Hook& existing) { return o < existing.order; });
    hooks_.insert(at, std::move(h));
    return id;
}

void Renderer::RemoveDrawHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Renderer::FillRect(const Rect& rect, Color color) {
    Fill(ToSdl(rect), Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
}

void Renderer::SetClipRect(const std::optional<Rect>& rect) {
    if (!rect) {
        Clip(nullptr);
        return;
    }
    SDL_Rect r = ToSdl(*rect);
    Clip(&r);
}

// Only records the call. Anything recorded outside the hooks is lost, because Frame clears frame_
// before running them.
void Renderer::Fill(const SDL_Rect& where, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (!renderer_) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.x = where.x, c.y = where.y, c.w = where.w, c.h = where.h;
    frame_.Add(c);
    ProfileCounters::CountDrawCall();
}

// The source rectangle is copied, but the texture is kept as a pointer, so it must live until the
// frame has been issued. Frames are compared by that pointer too, which is why changed pixels need
// TexturesChanged.
void Renderer::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& where, std::uint8_t r,
                    std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (!renderer_ || !texture) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.texture = texture;
    c.wholeTexture = source == nullptr;
    if (source) c.sx = source->x, c.sy = source->y, c.sw = source->w, c.sh = source->h;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.x = where.x, c.y = where.y, c.w = where.w, c.h = where.h;
    frame_.Add(c);
    ProfileCounters::CountDrawCall();
}

void Renderer::Clip(const SDL_Rect* clip) {
    if (!renderer_) return;
    DrawCommand c;
    c.kind = clip ? DrawCommand::Kind::Clip : DrawCommand::Kind::NoClip;
    // Without a clip the rectangle keeps its zeros, so two NoClip commands compare equal.
    if (clip) c.x = clip->x, c.y = clip->y, c.w = clip->w, c.h = clip->h;
    frame_.Add(c);
}

void Renderer::IssueRecorded() const {
    if (!renderer_) return;
    if (!cleared_) {
        // Starts the frame unclipped, so that commands ahead of the first Clip reach the whole
        // output.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, Channel(clearColor_.r), Channel(clearColor_.g),
                               Channel(clearColor_.b), Channel(clearColor_.a));
        SDL_RenderClear(renderer_);
        cleared_ = true;
    }
    // SDL's software renderer rasterises geometry differently from its copies and fills (pixels off by
    // up to a few hundred levels at glyph and slice edges), so headless pictures stay unbatched.
    sdlCalls_ +=
        frame_.Replay(renderer_, issued_, software_ ? DrawList::Batching::Off : DrawList::Batching::On);
    // The next call goes on from here: if a hook reads the pixels after 5 commands and the frame
    // ends with 8, the first call issues 0 to 4 and the second 5 to 7.
    issued_ = frame_.Size();
}

// Runs the hooks to record the frame, then takes one of four ways out: no renderer, a frame nobody
// captures, a frame equal to the one shown, or issuing, capturing and presenting it.
void Renderer::Frame(const Runtime& runtime) {
    ProfileCounters::ResetDrawCalls();
    sdlCalls_ = 0;
    const bool draw = Drawing();
    frame_.Clear();
    issued_ = 0;
    cleared_ = false;
    hooksRunning_ = true;
    // A snapshot, so that hooks can add and remove hooks while the frame is drawn.
    const std::vector<Hook> hooks = hooks_;
    for (const Hook& hook : hooks) {
        // A hook removed by an earlier one in this frame is skipped at once, while an added one is
        // not in the snapshot and waits for the next frame.
        if (std::none_of(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == hook.id; }))
            continue;
        try {
            hook.draw(*this);
        } catch (const std::exception& e) {
            Log::UnhandledException(e, "draw hook");
        } catch (...) {
            Log::UnhandledUnknown("draw hook");
        }
    }
    hooksRunning_ = false;
    // Without a target, a pending screenshot stays pending.
    if (!draw) return;
    // Nobody sees this target: a frame that nothing captures is not worth its pixels. (A hook that
    // read the pixels has drawn the frame already.)
    const bool capture = screenshotStatus_ == ScreenshotStatus::Pending && ScreenshotDue(runtime);
    if (capturesOnly_ && !cleared_ && !capture) {
        if (screenshotStatus_ == ScreenshotStatus::Pending) CaptureScreenshot(runtime);  // a run ended early
        // This frame never reached the target, so the next one must not be skipped as already
        // shown.
        invalidated_ = true;
        return;
    }
    // The frame on the screen is this very frame: nothing to draw. (A screenshot reads the pixels
    // back, which a window keeps only until it presents, so a frame that may be captured is drawn.)
    if (!cleared_ && !invalidated_ && !texturesChanged_ && screenshotStatus_ != ScreenshotStatus::Pending &&
        frame_ == shown_) {
        // cleared_ has to be false to get here: a hook that read the pixels has already cleared
        // the target and drawn over it, so that frame must be finished.
        ++framesReused_;
        return;
    }
    IssueRecorded();
    ++framesDrawn_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (screenshotStatus_ == ScreenshotStatus::Pending) CaptureScreenshot(runtime);
    // Keeps this frame for the next comparison and hands the older list's storage back to frame_
    // for reuse.
    shown_.Swap(frame_);
    // Reset only once a frame has been issued, so a change noted during a dropped frame still
    // counts later.
    invalidated_ = texturesChanged_ = false;
    KESTRUNE_PROFILE_SCOPE("Present");
    SDL_RenderPresent(renderer_);
}

SurfacePtr Renderer::ReadPixels() const {
    if (hooksRunning_) IssueRecorded();  // a hook reading the pixels sees what was drawn so far
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        Log::Error(fmt::format("Cannot read the frame's pixels: {}", SDL_GetError()));
        return nullptr;
    }
    // RGBA32 has its bytes in R, G, B, A order on any machine, which is the layout WritePng
    // expects.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                         surface->pitch) != 0) {
        Log::Error(fmt::format("Cannot read the frame's pixels: {}", SDL_GetError()));
        return nullptr;
    }
    return surface;
}

bool Renderer::SavePng(const std::filesystem::path& file, std::string* error) const {
    SurfacePtr pixels = ReadPixels();
    if (!pixels) {
        if (error) *error = SDL_GetError();
        return false;
    }
    std::string failure;
    // The surface's pitch is passed as the stride, since rows may be wider than 4 bytes times the
    // width.
    if (!WritePng(file, static_cast<const std::uint8_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch,
                  failure)) {
        if (error) *error = failure;
        return false;
    }
    return true;
}

// A new request replaces an earlier one, along with its status and error.
void Renderer::RequestScreenshot(std::filesystem::path file, std::optional<std::int64_t> frame) {
    screenshotFile_ = std::move(file);
    screenshotFrame_ = frame;
    screenshotStatus_ = ScreenshotStatus::Pending;
    screenshotError_.clear();
}

bool Renderer::ScreenshotDue(const Runtime& runtime) const {
    return screenshotFrame_ ? runtime.GetTime().frameCount == *screenshotFrame_ : runtime.QuitRequested();
}

// Called while a request is pending. It stays pending if the frame is not due and may still come;
// otherwise it ends as Written or Failed.
void Renderer::CaptureScreenshot(const Runtime& runtime) {
    std::int64_t frame = runtime.GetTime().frameCount;
    if (!ScreenshotDue(runtime)) {
        // Asked for frame 100 with a quit at frame 40, the request fails here, as 40 is below 100
        // and no later frame will come.
        if (runtime.QuitRequested() && screenshotFrame_ && frame < *screenshotFrame_) {
            screenshotStatus_ = ScreenshotStatus::Failed;
            screenshotError_ =
                fmt::format("frame {} was never drawn: the run ended at frame {}", *screenshotFrame_, frame);
            // The run ended early (a failed start-up, a quit): that is the error, this only its result.
            Log::Warning(fmt::format("Screenshot {}: {}", screenshotFile_.string(), screenshotError_));
        }
        return;
    }
    std::string error;
    if (SavePng(screenshotFile_, &error)) {
        screenshotStatus_ = ScreenshotStatus::Written;
        Log::Info(fmt::format("Screenshot of frame {} written to {}", frame, screenshotFile_.string()));
    } else {
        screenshotStatus_ = ScreenshotStatus::Failed;
        screenshotError_ = error;
        Log::Error(fmt::format("Screenshot {}: cannot write the PNG: {}", screenshotFile_.string(), error));
    }
}

}  // namespace Engine
