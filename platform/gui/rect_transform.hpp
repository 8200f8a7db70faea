#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/value_types.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"

namespace Gui {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

class Canvas;

// What a rectangle is placed in: the parent's world rectangle (screen pixels), the screen pixels per
// local unit of the child's layout values, and the parent's own size in local units.
struct LayoutFrame {
    Rect world;
    Vector2 scale{1, 1};
    Vector2 size;
    bool operator==(const LayoutFrame&) const = default;
};

namespace RectAxis {
enum Axis { Horizontal = 0, Vertical = 1 };
}
namespace RectEdge {
enum Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
}

// A counter of layout-relevant changes (rect values, layout sizes, label texts): layout groups
// recompute only when it moved, their own size changed or their children changed.
std::uint64_t LayoutEpoch() noexcept;
void MarkLayoutChanged() noexcept;

// The rectangle of a UI node, placed relative to its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of its own rectangle), the pivot's position relative to the anchors and
// the size beyond the anchored area. The node's local scale scales the rectangle about its pivot.
//
// World coordinates are screen pixels with the origin at the bottom-left corner and y upwards (the
// input's convention). The world rectangle is cached and only recomputed when one of these values, the
// node's scale or the parent's world rectangle changed. NaN and infinite values are stored as 0.
class RectTransform final : public Engine::Component {
  public:
    Vector2 AnchorMin() const noexcept { return anchorMin_; }
    void AnchorMin(Vector2 v);
    Vector2 AnchorMax() const noexcept { return anchorMax_; }
    void AnchorMax(Vector2 v);
    Vector2 Pivot() const noexcept { return pivot_; }
    void Pivot(Vector2 v);
    Vector2 AnchoredPosition() const noexcept { return anchoredPosition_; }
    void AnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const noexcept { return sizeDelta_; }
    void SizeDelta(Vector2 v);
    // Corners of the rectangle relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void OffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void OffsetMax(Vector2 v);

    // The rectangle in local units relative to the pivot (x, y are the lower-left corner).
    Rect GetRect() const;
    // Width or height set to `size` without moving the anchors (the pivot stays where it is).
    void SetSizeWithCurrentAnchors(RectAxis::Axis axis, float size);
    // Anchors both ends on one edge of the parent and places the rectangle `inset` from it.
    void SetInsetAndSizeFromParentEdge(RectEdge::Edge edge, float inset, float size);

    // The rectangle in screen pixels and its four corners (bottom-left, top-left, top-right,
    // bottom-right), as GetWorldCorners reports them.
    Rect WorldRect() const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    // Screen pixels per local unit for this node's children (canvas scale times the scales above).
    Vector2 WorldScale() const;
    // A screen point in this rectangle's local units relative to its pivot.
    Vector2 ScreenToLocal(Vector2 screen) const;

    // Re-parents the node. Without `worldPositionStays` the layout values are kept as they are; with
    // it they are changed so that the rectangle stays where it is on screen.
    void SetParent(Engine::Node* parent, bool worldPositionStays = false);
    RectTransform* ParentRect() const;
    // The canvas this rectangle is drawn on (the nearest one at or above it), or nullptr.
    Canvas* GetCanvas() const;

    // Marks the cached world rectangle stale; done by every setter, and by Canvas when the screen or
    // its scale changes.
    void SetDirty() noexcept {
        dirty_ = true;
        MarkLayoutChanged();
        if (Engine::Node* node = GetNode()) node->MarkLayoutStale();
    }
    // Number of world rectangles computed since start, for tests and benchmarks of the dirty flags.
    static std::uint64_t LayoutCount() noexcept;

    std::shared_ptr<Engine::Component> Clone() const override;

    // The frame this rectangle's children are placed in, resolved from the parent's frame (used by the
    // top-down walks of the renderer and the raycaster, which hold the parent's frame already).
    const LayoutFrame& Resolve(const LayoutFrame& parent) const;
    // The frame this rectangle is placed in: that of the nearest rectangle above (nodes without one pass
    // their parent's frame through), or the canvas's screen frame.
    LayoutFrame ParentFrame() const;
    const LayoutFrame& Frame() const { return Resolve(ParentFrame()); }

  private:
    friend class Canvas;
    friend void ResolveTree(Engine::Node* node, const LayoutFrame& parent);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};

    Canvas* rootCanvas_ = nullptr;  // set by a root canvas on the same node

    mutable bool dirty_ = true;
    mutable LayoutFrame cachedParent_;
    mutable Vector3 cachedLocalScale_;
    mutable LayoutFrame frame_;
};

// Resolves the rectangles of `node` and its whole subtree, `parent` being the frame `node` is placed in.
// A subtree whose root is not layout-stale and was resolved in the same frame is skipped: nothing in it
// changed since (rect values, local scales, structure and components all mark their node stale, and so
// does any rectangle whose frame is recomputed elsewhere).
void ResolveTree(Engine::Node* node, const LayoutFrame& parent);

// The node's RectTransform or nullptr; cheaper than GetComponent for the per-frame tree walks.
RectTransform* FindRectTransform(const Engine::Node* node) noexcept;

// The node's RectTransform, added when it has none.
RectTransform* EnsureRectTransform(Engine::Node* node);

// Finite value or 0.
float Finite(float v) noexcept;
Vector2 Finite(Vector2 v) noexcept;

}  // namespace Gui
