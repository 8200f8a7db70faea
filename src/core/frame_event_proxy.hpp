#pragma once

#include "base/event.hpp"
#include "core/component_singleton.hpp"

namespace Core {

// Re-raises the engine's per-frame, late and quit callbacks as events for objects that are not
// components. Handlers are not guarded: an exception leaves the raise and later handlers are skipped.
class FrameEventProxy : public ComponentSingleton<FrameEventProxy> {
  public:
    Engine::Event<float>& UpdateEvent() { return updateEvent; }
    Engine::Event<>& LateUpdateEvent() { return lateUpdateEvent; }
    Engine::Event<>& ApplicationQuitEvent() { return applicationQuitEvent; }

  protected:
    void OnInitial() override;
    void OnDispose() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;

  private:
    Engine::Event<float> updateEvent;
    Engine::Event<> lateUpdateEvent;
    Engine::Event<> applicationQuitEvent;
};

}  // namespace Core
