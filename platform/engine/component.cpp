/*
 * Decides when a component counts as active and takes it apart on destruction. Changes to the
 * enabled flag go through ComponentHooks, which calls OnEnable or OnDisable only if the effective
 * state changed.
 */
#include "engine/component.hpp"

#include "engine/component_hooks.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace Engine {

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && node_ && node_->ActiveInHierarchy();
}

void Component::Enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ComponentHooks::SyncEnabled(*this);
}

void Component::DestroyNow() {
    // Lets ownership received from RemoveComponent last through the hooks, so they run on a live
    // object before Bury takes it.
    std::shared_ptr<Component> keep;
    if (node_) node_->RemoveComponent(this, keep);
    ComponentHooks::Destroy(*this);
    if (keep) Runtime::Current().Bury(std::move(keep));
}

}  // namespace Engine
