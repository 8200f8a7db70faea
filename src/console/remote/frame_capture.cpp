/*
 * Captures drawn frames for callers that wait with a callback. Request queues the callback and
 * puts a draw hook on the renderer; the hook reads the pixels once and hands the same frame to all
 * the callbacks queued by then. Tick later takes the hook off and stops the drawing that was
 * switched on for the capture. Follow undoes both at once and fails what still waits when the
 * runtime changes.
 */
#include "console/remote/frame_capture.hpp"

#include <SDL.h>

#include <climits>
#include <cstring>

#include "engine/runtime.hpp"
#include "render/renderer.hpp"
#include "window/headless_backend.hpp"

namespace Core::Log::Remote {

namespace {

CapturedFrame Failure(std::string error) {
    CapturedFrame frame;
    frame.error = std::move(error);
    return frame;
}

}  // namespace

FrameCapture::~FrameCapture() {
    Follow(nullptr);
}

void FrameCapture::Fail(const std::string& reason) {
    auto waiting = std::move(pending_);
    pending_.clear();
    for (auto& done : waiting)
        done(Failure(reason));
}

void FrameCapture::Follow(Engine::Runtime* runtime) {
    if (runtime == runtime_) return;
    // The hook and the drawing switch belong to the old runtime, so both are undone before
    // runtime_ is replaced. Passing the current runtime again returns above and leaves waiting
    // captures alone.
    if (hook_ && renderer_) renderer_->RemoveDrawHook(hook_);
    hook_ = 0;
    renderer_ = nullptr;
    if (restoreDrawing_ && runtime_) {
        if (auto* headless = dynamic_cast<Engine::HeadlessBackend*>(&runtime_->Backend()))
            headless->SetDrawing(false);
    }
    restoreDrawing_ = false;
    Fail("the game stopped before the frame was drawn");
    runtime_ = runtime;
}

void FrameCapture::Request(std::function<void(CapturedFrame)> done) {
    if (!runtime_) {
        done(Failure("the game is restarting"));
        return;
    }
    Engine::Renderer* renderer = nullptr;
    try {
        renderer = runtime_->Backend().GetRenderer();
    } catch (const std::exception& e) {
        done(Failure(std::string("no renderer: ") + e.what()));
        return;
    }
    if (!renderer) {
        done(Failure("this run draws no frames"));
        return;
    }
    // Only a headless backend can be switched on for a capture; any other one that is not drawing
    // is refused by the second check. restoreDrawing_ is set only here, so a run that was drawing
    // already keeps drawing afterwards.
    if (!renderer->Drawing()) {
        if (auto* headless = dynamic_cast<Engine::HeadlessBackend*>(&runtime_->Backend())) {
            headless->SetDrawing(true);
            restoreDrawing_ = true;
        }
    }
    if (!renderer->Drawing()) {
        done(Failure("this run draws no frames"));
        return;
    }
    // A hook number counts only for the renderer that gave it, so the hook is removed there before
    // renderer_ is overwritten.
    if (renderer_ != renderer && hook_) {
        renderer_->RemoveDrawHook(hook_);
        hook_ = 0;
    }
    renderer_ = renderer;
    pending_.push_back(std::move(done));
    // Last of all the hooks, so the capture holds everything drawn in the frame.
    if (!hook_) hook_ = renderer_->AddDrawHook([this](Engine::Renderer& r) { OnDraw(r); }, INT_MAX);
}

void FrameCapture::OnDraw(Engine::Renderer& renderer) {
    if (pending_.empty() || !renderer.Drawing()) return;
    CapturedFrame frame;
    if (Engine::SurfacePtr surface = renderer.ReadPixels()) {
        frame.width = surface->w;
        frame.height = surface->h;
        frame.stride = surface->pitch;
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        // Whole rows are copied with their padding, so a reader must step by stride and not by
        // width * 4: a pitch of 416 and a height of 50 give 20800 bytes.
        frame.rgba.assign(pixels, pixels + static_cast<std::size_t>(surface->pitch) * surface->h);
    } else {
        frame.error = "the frame's pixels could not be read (the game's log says why)";
    }
    // Emptied before the calls, so a callback that requests another capture joins a new list
    // instead of growing the one being walked.
    auto waiting = std::move(pending_);
    pending_.clear();
    for (auto& done : waiting)
        done(frame);
}

void FrameCapture::Tick() {
    // The hook stays through frames that still have a capture waiting, and requests made in the
    // meantime share it.
    if (pending_.empty() && hook_ && renderer_) {
        renderer_->RemoveDrawHook(hook_);
        hook_ = 0;
    }
    if (restoreDrawing_ && pending_.empty() && runtime_) {
        restoreDrawing_ = false;
        if (auto* headless = dynamic_cast<Engine::HeadlessBackend*>(&runtime_->Backend()))
            headless->SetDrawing(false);
    }
}

}  // namespace Core::Log::Remote
