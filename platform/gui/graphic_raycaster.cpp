/*
 * Finds the graphics under a screen point by walking the canvas's node tree in drawing order,
 * parents before children. Each node's frame is resolved from its parent's on the way down, and
 * one depth counter is shared by the whole walk.
 */
#include "gui/graphic_raycaster.hpp"

#include "gui/canvas.hpp"
#include "gui/canvas_group.hpp"
#include "gui/clip.hpp"
#include "gui/graphic.hpp"

namespace Gui {

namespace {

void Walk(Engine::Node* node, const LayoutFrame& parent, Engine::Vector2 p, int order, int& depth,
          std::vector<RaycastResult>& hits) {
    if (!node->ActiveSelf()) return;
    auto* rt = FindRectTransform(node);
    const LayoutFrame& frame = rt ? rt->Resolve(parent) : parent;
    bool inside = frame.world.Contains(p);
    // Groups and clips are checked before any graphic is added, so they cut off the node's own
    // graphics too, whatever the component order.
    for (const auto& c : node->Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && !group->BlocksRaycasts()) return;
        if ((dynamic_cast<RectMask2D*>(c.get()) || dynamic_cast<Mask*>(c.get())) && !inside) return;
    }
    for (const auto& c : node->Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->RaycastTarget()) continue;
        // Targets the point misses count too: missing the first and hitting the second gives depth
        // 2.
        ++depth;
        if (inside)
            hits.push_back({Engine::Handle<Engine::Node>(node), Engine::Handle<Graphic>(g), order, depth, p});
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
        Walk(node->GetChild(i), frame, p, order, depth, hits);
}

}  // namespace

void GraphicRaycaster::Raycast(Engine::Vector2 screen, std::vector<RaycastResult>& hits) const {
    auto* canvas = GetComponent<Canvas>();
    auto* rt = GetComponent<RectTransform>();
    if (!canvas || !rt || !IsActiveAndEnabled()) return;
    int depth = 0;
    Walk(GetNode(), rt->ParentFrame(), screen, canvas->SortingOrder(), depth, hits);
}

}  // namespace Gui
