#pragma once

#include <memory>

#include "engine/component.hpp"

namespace Engine {
class Node;
}

namespace Gui {

// Alpha, pointer blocking and interactivity for a node and everything below it. Nested groups
// multiply their alpha and combine their flags, unless a group ignores the groups above it.
class CanvasGroup : public Engine::Component {
  public:
    float Alpha() const noexcept { return alpha_; }
    void Alpha(float alpha);
    // When false, nothing at or below this node is hit by the pointer.
    bool BlocksRaycasts() const noexcept { return blocksRaycasts_; }
    void BlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    // When false, the selectables at or below this node are disabled.
    bool Interactable() const noexcept { return interactable_; }
    void Interactable(bool interactable) { interactable_ = interactable; }
    bool IgnoreParentGroups() const noexcept { return ignoreParentGroups_; }
    void IgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    std::shared_ptr<Engine::Component> Clone() const override;

  private:
    float alpha_ = 1;
    bool blocksRaycasts_ = true;
    bool interactable_ = true;
    bool ignoreParentGroups_ = false;
};

// The combined state of the enabled groups on `node` and its ancestors.
struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};
GroupState CombinedGroupState(const Engine::Node* node);

}  // namespace Gui
