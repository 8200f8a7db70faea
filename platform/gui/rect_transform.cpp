/*
 * Turns anchors, pivot, position and size into world rectangles in screen pixels, and caches the
 * results. Setters store finite values and mark the rectangle dirty; Resolve recomputes a frame
 * when it is dirty or when its parent frame or local scale differs. Frames come either on demand,
 * with Frame climbing through the rectangles above, or from ResolveTree, which hands each frame
 * down and skips unchanged subtrees. Changes also advance a shared epoch, by which layout groups
 * notice that they may have to run again.
 */
#include "gui/rect_transform.hpp"

#include <cmath>
#include <typeinfo>

#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "gui/canvas.hpp"

namespace Gui {

namespace {
std::uint64_t layoutCount = 0;
// Starts at 1 while a group's last-seen epoch starts at 0, so a new group counts as stale.
std::uint64_t layoutEpoch = 1;

// A zero scale gives 0 instead of an infinite or NaN coordinate.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : Finite(a / b);
}
}  // namespace

std::uint64_t LayoutEpoch() noexcept {
    return layoutEpoch;
}

void MarkLayoutChanged() noexcept {
    ++layoutEpoch;
}

float Finite(float v) noexcept {
    return std::isfinite(v) ? v : 0.0f;
}
Vector2 Finite(Vector2 v) noexcept {
    return {Finite(v.x), Finite(v.y)};
}

// The cached component may be of another type or already destroyed, so both are checked before the
// cast. A miss searches the component list and stores what it finds for the next call.
RectTransform* FindRectTransform(const Engine::Node* node) noexcept {
    // The node's one-entry lookup cache first (the node clears it when the component is removed).
    if (Engine::Component* cached = node->CachedComponent();
        cached && typeid(*cached) == typeid(RectTransform) && !cached->IsDestroyed())
        return static_cast<RectTransform*>(cached);
    // Compares the exact type (nothing derives from RectTransform) instead of a dynamic_cast.
    for (const auto& c : node->Components()) {
        if (typeid(*c) == typeid(RectTransform) && !c->IsDestroyed()) {
            node->CachedComponent(c.get());
            return static_cast<RectTransform*>(c.get());
        }
    }
    return nullptr;
}

// A node without a rectangle passes the parent's frame on and is never skipped, as it has no
// cached frame to compare.
void ResolveTree(Engine::Node* node, const LayoutFrame& parent) {
    RectTransform* rt = FindRectTransform(node);
    // The parent frame and local scale are compared as well as the flags, because a change above
    // alters this rectangle without marking it dirty.
    if (rt && !node->LayoutStale() && !rt->dirty_ && rt->cachedParent_ == parent &&
        rt->cachedLocalScale_ == node->LocalScale())
        return;
    const LayoutFrame& frame = rt ? rt->Resolve(parent) : parent;
    for (std::size_t i = 0, n = node->ChildCount(); i < n; ++i)
        ResolveTree(node->GetChild(i), frame);
    // Cleared last, because Resolve marks the node stale whenever it recomputes the frame.
    node->ClearLayoutStale();
}

// Returns nullptr for a null node, and adds a component only when none is found, so repeated calls
// are harmless.
RectTransform* EnsureRectTransform(Engine::Node* node) {
    if (!node) return nullptr;
    if (auto* rt = node->GetComponent<RectTransform>()) return rt;
    return node->AddComponent<RectTransform>();
}

std::uint64_t RectTransform::LayoutCount() noexcept {
    return layoutCount;
}

void RectTransform::AnchorMin(Vector2 v) {
    // Cleaned before the comparison: NaN differs even from itself, so it would count as a change
    // on each call. An equal value returns early and leaves both the cache and the epoch alone, as
    // in the setters below.
    v = Finite(v);
    if (v == anchorMin_) return;
    anchorMin_ = v;
    SetDirty();
}
void RectTransform::AnchorMax(Vector2 v) {
    v = Finite(v);
    if (v == anchorMax_) return;
    anchorMax_ = v;
    SetDirty();
}
void RectTransform::Pivot(Vector2 v) {
    v = Finite(v);
    if (v == pivot_) return;
    pivot_ = v;
    SetDirty();
}
void RectTransform::AnchoredPosition(Vector2 v) {
    v = Finite(v);
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    SetDirty();
}
void RectTransform::SizeDelta(Vector2 v) {
    v = Finite(v);
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    SetDirty();
}

Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition_ - sizeDelta_.Scale(pivot_);
}
// Moves the lower-left corner and keeps the upper-right one. With position 0, size 100 and pivot
// 0.5 the offsets are -50 and 50; setting -70 gives offset -20, size 120 and position -10, so the
// upper offset is still -10 + 60 = 50.
void RectTransform::OffsetMin(Vector2 v) {
    v = Finite(v);
    Vector2 offset = v - OffsetMin();
    sizeDelta_ = sizeDelta_ - offset;
    anchoredPosition_ = anchoredPosition_ + offset.Scale(Vector2::One() - pivot_);
    SetDirty();
}
Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + sizeDelta_.Scale(Vector2::One() - pivot_);
}
// The mirror case: the size grows by the offset and the position moves by the pivot's share. From
// the same start, setting 80 gives size 130 and position 15, and the lower offset stays 15 - 65 =
// -50.
void RectTransform::OffsetMax(Vector2 v) {
    v = Finite(v);
    Vector2 offset = v - OffsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    anchoredPosition_ = anchoredPosition_ + offset.Scale(pivot_);
    SetDirty();
}

// Pivot 0.5 and size 100 by 40 give (-50, -20, 100, 40). Reading it may resolve the rectangles
// above.
Rect RectTransform::GetRect() const {
    Vector2 size = Frame().size;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis::Axis axis, float size) {
    size = Finite(size);
    Vector2 parentSize = ParentFrame().size;
    int i = axis == RectAxis::Horizontal ? 0 : 1;
    // The part of the size that the anchors already supply. With anchors 0 and 1 in a parent 800
    // wide, a width of 300 needs a SizeDelta of -500.
    float anchorSpan =
        i == 0 ? (anchorMax_.x - anchorMin_.x) * parentSize.x : (anchorMax_.y - anchorMin_.y) * parentSize.y;
    (i == 0 ? sizeDelta_.x : sizeDelta_.y) = Finite(size - anchorSpan);
    SetDirty();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge::Edge edge, float inset, float size) {
    inset = Finite(inset);
    size = Finite(size);
    bool vertical = edge == RectEdge::Top || edge == RectEdge::Bottom;
    bool fromMax = edge == RectEdge::Top || edge == RectEdge::Right;
    float anchor = fromMax ? 1.0f : 0.0f;
    // Copied before the references below write straight into the members, so that the end can tell
    // whether anything changed.
    Vector2 oldMin = anchorMin_, oldMax = anchorMax_, oldSize = sizeDelta_, oldPos = anchoredPosition_;
    float& aMin = vertical ? anchorMin_.y : anchorMin_.x;
    float& aMax = vertical ? anchorMax_.y : anchorMax_.x;
    aMin = aMax = anchor;
    (vertical ? sizeDelta_.y : sizeDelta_.x) = size;
    float pivot = vertical ? pivot_.y : pivot_.x;
    // From the top or right edge the pivot lies in the negative direction: inset 10, size 50 and
    // pivot 0.5 give -10 - 25 = -35, and from the left or bottom 10 + 25 = 35.
    float pos = fromMax ? -inset - size * (1 - pivot) : inset + size * pivot;
    (vertical ? anchoredPosition_.y : anchoredPosition_.x) = pos;
    // Layout groups place their children every frame: unchanged values keep the cache.
    if (anchorMin_ != oldMin || anchorMax_ != oldMax || sizeDelta_ != oldSize ||
        anchoredPosition_ != oldPos) {
        SetDirty();
    }
}

// Asking the rectangle above for its frame repeats this step there, so the cost grows with depth
// even when the frames are cached. Walks that hold the parent's frame should call Resolve
// directly.
LayoutFrame RectTransform::ParentFrame() const {
    if (rootCanvas_) return rootCanvas_->ScreenFrame();
    // The nearest rectangle above, as the tree walks pass frames through nodes without one.
    Engine::Node* node = GetNode();
    for (Engine::Node* n = node ? node->Parent() : nullptr; n; n = n->Parent()) {
        if (RectTransform* above = FindRectTransform(n)) return above->Frame();
    }
    // With no rectangle above, the screen itself is the parent, at one pixel per unit. Negative
    // screen sizes count as 0.
    LayoutFrame screen;
    if (Engine::Runtime::CurrentOrNull()) {
        float w = static_cast<float>(std::max(0, Engine::Screen::Width()));
        float h = static_cast<float>(std::max(0, Engine::Screen::Height()));
        screen.world = Rect(0, 0, w, h);
        screen.size = {w, h};
    }
    return screen;
}

// Const because it changes just the mutable cache. The returned reference points into that cache,
// so a later recompute changes what it shows.
const LayoutFrame& RectTransform::Resolve(const LayoutFrame& parent) const {
    Engine::Node* node = GetNode();
    Vector3 localScale = node ? node->LocalScale() : Vector3::One();
    if (!dirty_ && parent == cachedParent_ && localScale == cachedLocalScale_) return frame_;
    ++layoutCount;
    // The children's frames follow from this one: a layout pass must not skip this subtree.
    if (node) node->MarkLayoutStale();
    dirty_ = false;
    cachedParent_ = parent;
    cachedLocalScale_ = localScale;

    // A root canvas fills the screen whatever its own values say.
    Vector2 aMin = rootCanvas_ ? Vector2::Zero() : anchorMin_;
    Vector2 aMax = rootCanvas_ ? Vector2::One() : anchorMax_;
    Vector2 delta = rootCanvas_ ? Vector2::Zero() : sizeDelta_;
    Vector2 position = rootCanvas_ ? Vector2::Zero() : anchoredPosition_;
    Vector2 pivot = rootCanvas_ ? Vector2::Zero() : pivot_;

    // Works in pixels: the anchors span an area, the size adds to it, and the pivot is placed
    // within it. In an 800 by 600 parent at scale 2, with anchors and pivot 0.5, size 100 and
    // position (10, 0), the size is 200 pixels, the pivot (420, 300) and the corner (320, 200).
    const Rect& p = parent.world;
    Vector2 areaMin{p.x + aMin.x * p.width, p.y + aMin.y * p.height};
    Vector2 areaSize{(aMax.x - aMin.x) * p.width, (aMax.y - aMin.y) * p.height};
    Vector2 s = parent.scale;
    Vector2 sizePx = Finite(areaSize + delta.Scale(s));
    Vector2 pivotPx = Finite(areaMin + areaSize.Scale(pivot) + position.Scale(s));
    Vector2 ls{Finite(localScale.x), Finite(localScale.y)};
    // Local scale shrinks or grows the rectangle around the pivot: a scale of 0.5 on 200 pixels
    // gives 100. Negative results become an empty rectangle.
    Vector2 worldSize{std::max(0.0f, sizePx.x * ls.x), std::max(0.0f, sizePx.y * ls.y)};
    Vector2 worldMin = Finite(pivotPx - worldSize.Scale(pivot));

    frame_.world = Rect(worldMin.x, worldMin.y, worldSize.x, worldSize.y);
    frame_.scale = Finite(s.Scale(ls));
    if (rootCanvas_) {
        // A root canvas derives its local size from the pixels: 1600 by 900 at scale 2 is 800 by
        // 450. Other rectangles compute it in local units below, so their own local scale changes
        // the pixels but not this size.
        frame_.size = {SafeDiv(p.width, s.x), SafeDiv(p.height, s.y)};
    } else {
        frame_.size = Finite(parent.size.Scale(aMax - aMin) + delta);
    }
    return frame_;
}

Rect RectTransform::WorldRect() const {
    return Frame().world;
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    Rect r = WorldRect();
    corners[0] = {r.XMin(), r.YMin(), 0};
    corners[1] = {r.XMin(), r.YMax(), 0};
    corners[2] = {r.XMax(), r.YMax(), 0};
    corners[3] = {r.XMax(), r.YMin(), 0};
}

Vector2 RectTransform::WorldScale() const {
    return Frame().scale;
}

// The inverse of the pixel placement: with the pivot at (420, 300) and scale 2, the screen point
// (460, 300) becomes (20, 0).
Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    const LayoutFrame& f = Frame();
    Vector2 pivotPx{f.world.x + f.world.width * pivot_.x, f.world.y + f.world.height * pivot_.y};
    Vector2 d = screen - pivotPx;
    return {SafeDiv(d.x, f.scale.x), SafeDiv(d.y, f.scale.y)};
}

// Looks at the direct parent alone, whereas ParentFrame continues upwards past nodes without a
// rectangle.
RectTransform* RectTransform::ParentRect() const {
    Engine::Node* node = GetNode();
    Engine::Node* parent = node ? node->Parent() : nullptr;
    return parent ? FindRectTransform(parent) : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (Engine::Node* n = GetNode(); n; n = n->Parent()) {
        if (auto* c = n->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

void RectTransform::SetParent(Engine::Node* parent, bool worldPositionStays) {
    Engine::Node* node = GetNode();
    if (!node) return;
    // Must be measured before the move, while the old parent still determines the rectangle.
    Rect before = WorldRect();
    node->SetParent(parent, false);
    SetDirty();
    if (!worldPositionStays) return;
    // Keep the world rectangle: solve the offsets in the new parent's units.
    LayoutFrame f = ParentFrame();
    const Rect& p = f.world;
    Vector2 areaMin{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vector2 areaMax{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    // Distances from the anchor points to the old corners, in the new parent's units. With both
    // anchors at pixel 200, scale 2 and an old span from 100 to 200, the offsets are -50 and 0;
    // that gives size 50 and, at pivot 0.5, position -25.
    Vector2 offMin{SafeDiv(before.x - areaMin.x, f.scale.x), SafeDiv(before.y - areaMin.y, f.scale.y)};
    Vector2 offMax{SafeDiv(before.XMax() - areaMax.x, f.scale.x),
                   SafeDiv(before.YMax() - areaMax.y, f.scale.y)};
    sizeDelta_ = offMax - offMin;
    anchoredPosition_ = offMin + sizeDelta_.Scale(pivot_);
}

// Copies the layout values only. The canvas link belongs to the original's node, and the fresh
// cache starts dirty, so the copy resolves its own frame on first use.
std::shared_ptr<Engine::Component> RectTransform::Clone() const {
    auto copy = std::make_shared<RectTransform>();
    copy->anchorMin_ = anchorMin_;
    copy->anchorMax_ = anchorMax_;
    copy->pivot_ = pivot_;
    copy->anchoredPosition_ = anchoredPosition_;
    copy->sizeDelta_ = sizeDelta_;
    return copy;
}

}  // namespace Gui
