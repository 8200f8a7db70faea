/*
 * Keeps a group's alpha within 0..1 and combines the groups from a node up through its ancestors
 * into one state.
 */
#include "gui/canvas_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"

namespace Gui {

void CanvasGroup::Alpha(float alpha) {
    // 1.5 becomes 1 and -1 becomes 0; NaN and infinities become 1, fully opaque.
    alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

std::shared_ptr<Engine::Component> CanvasGroup::Clone() const {
    auto copy = std::make_shared<CanvasGroup>();
    copy->alpha_ = alpha_;
    copy->blocksRaycasts_ = blocksRaycasts_;
    copy->interactable_ = interactable_;
    copy->ignoreParentGroups_ = ignoreParentGroups_;
    return copy;
}

GroupState CombinedGroupState(const Engine::Node* node) {
    GroupState state;
    for (const Engine::Node* n = node; n; n = n->Parent()) {
        bool stop = false;
        for (auto* group : n->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
            state.interactable = state.interactable && group->Interactable();
            // Only remembered here, so other groups on the same node still count before the walk
            // stops.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) break;
    }
    return state;
}

}  // namespace Gui
