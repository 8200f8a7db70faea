#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Renderer;
class Runtime;
}  // namespace Engine

namespace Core::Log::Remote {

// The pixels of one drawn frame, RGBA, rows top first; `error` says why there are none.
struct CapturedFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> rgba;
    std::string error;
};

// Takes the pixels of the next frame drawn, on the main thread. A headless run that draws nothing
// (nobody sees its frames) draws the frames needed for a capture and stops drawing again after it.
class FrameCapture {
  public:
    FrameCapture() = default;
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Main thread. `done` runs on the main thread with the frame once one is drawn (or at once with
    // the reason none can be).
    void Request(std::function<void(CapturedFrame)> done);
    // Main thread, once a frame outside drawing.
    void Tick();
    // The runtime whose frames are captured; none ends every capture waiting (the game restarts).
    void Follow(Engine::Runtime* runtime);

  private:
    void OnDraw(Engine::Renderer& renderer);
    void Fail(const std::string& reason);

    Engine::Runtime* runtime_ = nullptr;
    Engine::Renderer* renderer_ = nullptr;
    std::uint64_t hook_ = 0;
    bool restoreDrawing_ = false;
    std::vector<std::function<void(CapturedFrame)>> pending_;
};

}  // namespace Core::Log::Remote
