/*
 * Turns a value and a size into the anchors of a handle, and turns dragging of that handle back
 * into a value. Setters clamp their input and then call UpdateVisuals, which places the handle
 * from value_, size_ and the direction. A drag goes through the notifying setter, so listeners
 * hear about it, while an owner that mirrors its own state uses the silent one.
 */
#include "gui/scrollbar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"

namespace Gui {

namespace {
float Clamp01(float v) {
    // NaN and both infinities become 0, because std::clamp would let NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void Scrollbar::HandleRect(RectTransform* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::Value(float value) {
    value = Clamp01(value);
    // Compared after clamping, so setting 1.5 on a bar already at 1 raises nothing.
    if (value == value_) return;
    value_ = value;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = Clamp01(value);
    UpdateVisuals();
}

void Scrollbar::Size(float size) {
    size_ = Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handle_.Get();
    if (!handle) return;
    int axis = Axis();
    // The handle can only start within 1 - size_: with size 0.2, value 0.25 starts at 0.2, or at
    // 0.6 when reversed.
    float start = value_ * (1 - size_);
    if (Reversed()) start = 1 - size_ - start;
    Vector2 aMin = handle->AnchorMin(), aMax = handle->AnchorMax();
    if (axis == 0) {
        aMin = {start, 0};
        aMax = {start + size_, 1};
    } else {
        aMin = {0, start};
        aMax = {1, start + size_};
    }
    handle->AnchorMin(aMin);
    handle->AnchorMax(aMax);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    RectTransform* handle = handle_.Get();
    if (!handle || !IsInteractable()) return;
    Rect h = handle->WorldRect();
    // Remembers where the handle was gripped so it does not jump; a press outside it centres the
    // handle on the pointer.
    grabOffset_ = h.Contains(data.pressPosition) ? data.pressPosition - h.Center() : Vector2();
}

void Scrollbar::OnDrag(PointerEventData& data) {
    RectTransform* handle = handle_.Get();
    RectTransform* area = handle ? handle->ParentRect() : nullptr;
    if (!area || !IsInteractable()) return;
    Rect a = area->WorldRect();
    int axis = Axis();
    float length = axis == 0 ? a.width : a.height;
    float travel = length * (1 - size_);
    if (travel <= 0) return;
    Vector2 p = data.position - grabOffset_;
    float along = axis == 0 ? p.x - a.x : p.y - a.y;
    // In an area of 200 with size 0.2, travel is 160, so a handle centre at 100 gives (100 - 20) /
    // 160 = 0.5.
    float v = (along - length * size_ / 2) / travel;
    Value(Reversed() ? 1 - Clamp01(v) : v);
}

std::shared_ptr<Engine::Component> Scrollbar::Clone() const {
    auto copy = std::make_shared<Scrollbar>();
    CopySelectableTo(*copy);
    // Still the original's handle, until RemapAfterClone replaces it.
    copy->handleRaw_ = handle_.Get();
    copy->direction_ = direction_;
    copy->value_ = value_;
    copy->size_ = size_;
    return copy;
}

void Scrollbar::RemapAfterClone(const Engine::CloneMap& map) {
    Selectable::RemapAfterClone(map);
    if (handleRaw_) handle_ = map.Map(handleRaw_);
    handleRaw_ = nullptr;
}

}  // namespace Gui
