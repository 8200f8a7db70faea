/*
 * Stands in for a windowed platform: screen facts are set by calls, input comes from a queue, and
 * drawing goes to a software renderer. Queued events reach the input state when PumpEvents runs.
 * The renderer is created lazily by GetRenderer, and from then on size and drawing changes reach
 * it through SizeTarget.
 */
#include "window/headless_backend.hpp"

#include <algorithm>

#include "engine/runtime.hpp"

namespace Engine {

HeadlessBackend::HeadlessBackend(int width, int height, float dpi) {
    SetScreenSize(width, height);
    screen_.dpi = dpi;
}

HeadlessBackend& HeadlessBackend::Install(Runtime& runtime, int width, int height, float dpi) {
    auto backend = std::make_unique<HeadlessBackend>(width, height, dpi);
    // The reference is taken before the move, because the runtime owns the backend afterwards and
    // the local pointer is empty.
    HeadlessBackend& ref = *backend;
    runtime.SetBackend(std::move(backend));
    return ref;
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    screen_.width = width;
    screen_.height = height;
    screen_.safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    screen_.resolutions = {{width, height, screen_.refreshRate}};
    SizeTarget();
}

void HeadlessBackend::SetOrientation(ScreenOrientation orientation) {
    if (orientation == ScreenOrientation::AutoRotation) return;
    const bool portrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    // Sides are swapped only on a mismatch: 1920x1080 asked for Portrait becomes 1080x1920, while
    // a square screen stays as it is.
    if ((screen_.width < screen_.height) != portrait && screen_.width != screen_.height)
        SetScreenSize(screen_.height, screen_.width);
    PlatformBackend::SetOrientation(orientation);
}

void HeadlessBackend::SetDrawing(bool drawing) {
    drawing_ = drawing;
    SizeTarget();
}

void HeadlessBackend::SizeTarget() {
    if (!renderer_) return;
    if (drawing_) {
        renderer_->ResizeTarget(screen_.width, screen_.height);
    } else {
        renderer_->DropTarget();
    }
}

void HeadlessBackend::TapKey(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void HeadlessBackend::PumpEvents(Runtime& runtime) {
    PlatformBackend::PumpEvents(runtime);
    // The queue is emptied before anything is applied, so each event is delivered once.
    auto events = std::move(queued_);
    queued_.clear();
    for (const auto& e : events)
        input_.Apply(e);
}

void HeadlessBackend::Render(Runtime& runtime) {
    if (renderer_) renderer_->Frame(runtime);
}

Renderer* HeadlessBackend::GetRenderer() {
    if (!renderer_) {
        renderer_ = drawing_ ? Renderer::CreateSoftware(screen_.width, screen_.height)
                             : Renderer::CreateSoftwareWithoutTarget();
    }
    return renderer_.get();
}

}  // namespace Engine
