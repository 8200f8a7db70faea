#pragma once

#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "gui/event_data.hpp"

namespace Gui {

// Lets the pointer hit the graphics of the canvas on its node: every enabled raycast target under the
// point, inside every clip above it, and not under a canvas group that blocks raycasts.
class GraphicRaycaster : public Engine::Component {
  public:
    // Hits in drawing order (the last one is on top).
    void Raycast(Engine::Vector2 screen, std::vector<RaycastResult>& hits) const;
    std::shared_ptr<Engine::Component> Clone() const override { return std::make_shared<GraphicRaycaster>(); }
};

}  // namespace Gui
