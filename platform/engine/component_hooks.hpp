#pragma once

#include <string>

#include "base/log.hpp"
#include "base/type_name.hpp"
#include "engine/component.hpp"

namespace Engine {

// Calls component hooks for the engine, catching what escapes the frame hooks and logging it.
class ComponentHooks {
  public:
    template <typename F>
    static void Guarded(Component& c, const char* hook, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            Log::UnhandledException(e, DemangledName(typeid(c)) + "." + hook + "()");
        } catch (...) {
            Log::UnhandledUnknown(DemangledName(typeid(c)) + "." + hook + "()");
        }
    }

    static void Awake(Component& c) { c.Awake(); }
    static void Start(Component& c) {
        c.started_ = true;
        Guarded(c, "Start", [&] { c.Start(); });
    }
    static bool Started(const Component& c) { return c.started_; }
    static void Update(Component& c) {
        Guarded(c, "Update", [&] { c.Update(); });
    }
    static void LateUpdate(Component& c) {
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
    }
    static void Quit(Component& c) {
        Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
    }
    // Runs OnEnable or OnDisable when the component's effective state differs from what it was told.
    static void SyncEnabled(Component& c) {
        bool active = c.IsActiveAndEnabled();
        if (active == c.enabledCalled_) return;
        c.enabledCalled_ = active;
        if (active) {
            Guarded(c, "OnEnable", [&] { c.OnEnable(); });
        } else {
            Guarded(c, "OnDisable", [&] { c.OnDisable(); });
        }
    }
    // OnDisable when it was enabled, then marks it destroyed and runs OnDestroy.
    static void Destroy(Component& c) {
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            Guarded(c, "OnDisable", [&] { c.OnDisable(); });
        }
        c.MarkDestroyed();
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
};

}  // namespace Engine
