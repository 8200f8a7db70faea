#include "core/frame_event_proxy.hpp"

#include "base/profiler.hpp"
#include "engine/time.hpp"

namespace Core {

void FrameEventProxy::OnInitial() {
    ComponentSingleton::OnInitial();
    GetNode()->SetHideFlags(Engine::HideInHierarchy);
}

void FrameEventProxy::OnDispose() {
    ComponentSingleton::OnDispose();
    updateEvent.Clear();
    lateUpdateEvent.Clear();
    applicationQuitEvent.Clear();
}

void FrameEventProxy::Update() {
    KESTRUNE_PROFILE_SCOPE("Frame events: update");
    if (updateEvent) updateEvent.Invoke(Engine::Time::DeltaTime());
}

void FrameEventProxy::LateUpdate() {
    KESTRUNE_PROFILE_SCOPE("Frame events: late update");
    if (lateUpdateEvent) lateUpdateEvent.Invoke();
}

void FrameEventProxy::OnApplicationQuit() {
    if (applicationQuitEvent) applicationQuitEvent.Invoke();
}

}  // namespace Core
