#pragma once

namespace Engine {

class Runtime;

// The seam to the machine: window, input and drawing. The headless backend does nothing; the SDL
// backend pumps window events and presents frames. Screen and input facts hang off this seam.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual bool IsHeadless() const { return true; }
    // First phase of a frame: platform events and input.
    virtual void PumpEvents(Runtime&) {}
    // Fifth phase: draw and present the frame.
    virtual void Render(Runtime&) {}
};

}  // namespace Engine
