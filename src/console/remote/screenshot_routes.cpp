/*
 * Answers a screenshot request by asking the main thread for a frame and blocking the calling
 * thread until its pixels arrive or the wait times out. A missing capture, a capture error and a
 * failed encoding each give an error response.
 */
#include <semaphore>

#include "console/remote/remote_routes.hpp"
#include "render/image_codec.hpp"

namespace Core::Log::Remote {

// A PNG of the next frame drawn. The pixels are copied on the main thread; the PNG is made here.
void AddScreenshotRoutes(RemoteContext& context) {
    FrameCapture* capture = context.capture;
    const MainThreadBridge& bridge = context.bridge;
    // The handler keeps a reference to the bridge, so the bridge must outlive the route.
    context.router.Get("/api/screenshot", [&bridge, capture](const Request&) {
        if (!capture) return Response::Error(409, "this run draws no frames");
        struct State {
            std::binary_semaphore done{0};
            CapturedFrame frame;
        };
        // Shared ownership lets a frame that arrives after the timeout still write to live memory.
        auto state = std::make_shared<State>();
        bridge.Send([capture, state] {
            capture->Request([state](CapturedFrame frame) {
                state->frame = std::move(frame);
                state->done.release();
            });
        });
        if (!state->done.try_acquire_for(MAIN_THREAD_TIMEOUT)) return MainThreadBusy();
        const CapturedFrame& frame = state->frame;
        if (!frame.error.empty()) return Response::Error(409, frame.error);
        Response response;
        response.contentType = "image/png";
        response.body = Engine::EncodePng(frame.rgba.data(), frame.width, frame.height, frame.stride);
        if (response.body.empty()) return Response::Error(500, "the PNG could not be made");
        return response;
    });
}

}  // namespace Core::Log::Remote
