/*
 * Moves a content rectangle behind a viewport and keeps scrollbars in step with it. Drag and wheel
 * handlers set the content's anchored position directly; LateUpdate then springs it back or lets
 * it coast, measures the drag speed and reports changes. The edge and normalized-position maths
 * read view_ and contentBounds_, a cached snapshot, so UpdateBounds has to run before them and
 * after a move. Scrollbars are linked both ways: a bar's event moves the content, while the
 * content updates the bar without raising that event, which stops the two from calling each other
 * in a loop.
 */
#include "gui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/node.hpp"
#include "engine/time.hpp"
#include "gui/scrollbar.hpp"

namespace Gui {

namespace {

float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content pulled `over` units past its edge is drawn: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual smooth-damp formula).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // The step went past the target: stop exactly on it, which also makes the velocity zero, so
    // the spring does not swing back and forth.
    if ((originalTo - current > 0) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / dt;
    }
    return output;
}

}  // namespace

void ScrollRect::Awake() {
    EnsureRectTransform(GetNode());
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

Scrollbar* ScrollRect::HorizontalScrollbar() const {
    return horizontalBar_.Get();
}
Scrollbar* ScrollRect::VerticalScrollbar() const {
    return verticalBar_.Get();
}

void ScrollRect::HorizontalScrollbar(Scrollbar* bar) {
    // The old listener has to be removed before onHorizontalBar_ is overwritten, since removal
    // needs the delegate that was added. A null bar just unlinks the old one.
    if (Scrollbar* old = horizontalBar_.Get()) old->onValueChanged.Remove(onHorizontalBar_);
    horizontalBar_ = bar;
    onHorizontalBar_ = [this](float v) { SetNormalizedPosition(v, 0); };
    if (bar) bar->onValueChanged.Add(onHorizontalBar_);
}

void ScrollRect::VerticalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = verticalBar_.Get()) old->onValueChanged.Remove(onVerticalBar_);
    verticalBar_ = bar;
    onVerticalBar_ = [this](float v) { SetNormalizedPosition(v, 1); };
    if (bar) bar->onValueChanged.Add(onVerticalBar_);
}

// Refreshes view_ and contentBounds_ from the current rectangles. Both become empty when there is
// no content or viewport, and a zero parent scale gives zero coordinates instead of a division by
// zero.
void ScrollRect::UpdateBounds() {
    RectTransform* content = content_.Get();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) {
        view_ = contentBounds_ = {};
        return;
    }
    // Both in the content's parent units, where the anchored position lives.
    Vector2 s = content->ParentFrame().scale;
    auto toLocal = [&](const Rect& r) {
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        return Bounds{{div(r.x, s.x), div(r.y, s.y)}, {div(r.XMax(), s.x), div(r.YMax(), s.y)}};
    };
    view_ = toLocal(viewport->WorldRect());
    contentBounds_ = toLocal(content->WorldRect());
    // Content smaller than the view counts as view-sized, grown about its pivot.
    Vector2 pivot = content->Pivot();
    // With a view of 100 and content of 60, a pivot of 0 adds all 40 at the max side and a pivot
    // of 0.5 adds 20 on both sides. After this the content can't leave a gap at both ends of an
    // axis at once.
    for (int axis = 0; axis < 2; ++axis) {
        float diff = At(view_.Size(), axis) - At(contentBounds_.Size(), axis);
        if (diff > 0) {
            At(contentBounds_.min, axis) -= diff * At(pivot, axis);
            At(contentBounds_.max, axis) += diff * (1 - At(pivot, axis));
        }
    }
}

// Returns the correction that brings the content, once moved by `delta`, back to covering the
// view; zero means no gap. For a view of 0..100 and content of -50..150, a delta of 70 puts the
// left edge at 20, so the offset is -20. It works from the cached bounds, so `delta` must be
// relative to the position they were measured at.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min, max = contentBounds_.max;
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        float maxOffset = view_.max.x - max.x, minOffset = view_.min.x - min.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        float maxOffset = view_.max.y - max.y, minOffset = view_.min.y - min.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// An axis that is switched off keeps its present coordinate, whatever the caller asks for. The
// bounds are measured again after a real move so that later steps see it.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    position = Finite(position);
    if (position == current) return;
    content->AnchoredPosition(position);
    UpdateBounds();
}

// Only scales, without subtracting an origin, which is enough because dragging uses just the
// difference of two results.
Vector2 ScrollRect::LocalCursor(Vector2 screen) const {
    RectTransform* content = content_.Get();
    Vector2 s = content ? content->ParentFrame().scale : Vector2(1, 1);
    return {s.x == 0 ? 0 : screen.x / s.x, s.y == 0 ? 0 : screen.y / s.y};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // Content still coasting is caught here, before a drag has begun.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // OnDrag works from these two starting points instead of adding up single movements, so the
    // elastic resistance is not applied again to an already reduced position.
    pointerStart_ = LocalCursor(data.position);
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != PointerButton::Left || !IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 position = contentStart_ + (LocalCursor(data.position) - pointerStart_);
    // The bounds belong to the current position, hence the difference. Adding the offset puts the
    // content exactly on its edge, and elastic movement then lets part of the pull back in: 20
    // units too far in a view of 100 ends about 9.9 past the edge.
    Vector2 offset = CalculateOffset(position - content_->AnchoredPosition());
    position = position + offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // Done even while the component is disabled, so a drag can't stay open. velocity_ is kept for
    // the inertia in LateUpdate.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    delta.y = -delta.y;  // wheel up is positive, content moving down is negative
    // With one axis enabled, the stronger of the two wheel directions drives it, so an ordinary
    // vertical wheel also scrolls a horizontal list.
    if (vertical_ && !horizontal_) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->AnchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may pass its edge here; LateUpdate pulls it back.
    if (movementType_ == MovementType::Clamped)
        position = position + CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    // Runs before the offset is taken, since it may resize the viewport and with it the bounds.
    UpdateScrollbarVisibility();
    float dt = Engine::Time::UnscaledDeltaTime();
    // A zero delta asks how far the content is out of place right now.
    Vector2 offset = CalculateOffset({});
    if (dt > 0 && !dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring takes over from inertia on an axis that is past its edge, starting with
            // the speed the content already has. Speeds below 1 unit per second are cut to zero so
            // that the movement ends.
            if (movementType_ == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity_, axis);
                float from = At(content->AnchoredPosition(), axis);
                At(position, axis) = SmoothDamp(from, from + At(offset, axis), speed, elasticity_, dt);
                if (std::abs(speed) < 1) speed = 0;
                At(velocity_, axis) = speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, 13.5% of the speed is left after one second, however many frames that
                // took.
                At(velocity_, axis) *= std::pow(decelerationRate_, dt);
                if (std::abs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
                At(position, axis) += At(velocity_, axis) * dt;
            } else {
                At(velocity_, axis) = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            position = position + CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    // Measures the throw speed against the previous frame, so it must come before prevPosition_ is
    // updated below. Blending evens out jerky frames: a dt of 0.02 takes 20% of the new speed, and
    // from 0.1 up the new speed replaces the old one.
    if (dt > 0 && dragging_ && inertia_) {
        Vector2 newVelocity = (content->AnchoredPosition() - prevPosition_) / dt;
        velocity_ = Finite(Vector2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10)));
    }
    // hasPrev_ makes the first pass report once even if nothing moved. The state is saved after
    // the event, so a listener that sets the normalized position does not cause another event in
    // the next frame.
    if (!hasPrev_ || view_ != prevView_ || contentBounds_ != prevContent_ ||
        content->AnchoredPosition() != prevPosition_) {
        UpdateScrollbars();
        onValueChanged.Invoke(NormalizedPosition());
        prevView_ = view_;
        prevContent_ = contentBounds_;
        prevPosition_ = content->AnchoredPosition();
        hasPrev_ = true;
    }
}

// Expects content_ to be set, which LateUpdate has checked. Only an explicitly assigned viewport
// is resized, not the fallback to this node's own rectangle.
void ScrollRect::UpdateScrollbarVisibility() {
    RectTransform* viewport = viewport_.Get();
    Vector2 reserve;
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? horizontalBar_.Get() : verticalBar_.Get();
        if (!bar || visibility_[axis] == ScrollbarVisibility::Permanent) continue;
        bool needed = At(contentBounds_.Size(), axis) > At(view_.Size(), axis) + 0.01f;
        // With the viewport expanded the view is the larger one: judge against the room without the bar.
        if (visibility_[axis] == ScrollbarVisibility::AutoHideAndExpandViewport && viewport) {
            auto* barRect = bar->GetComponent<RectTransform>();
            float thickness = barRect ? At(barRect->SizeDelta(), 1 - axis) + spacing_[axis] : 0;
            // The viewport's parent keeps its size when the bar comes or goes, so the answer does
            // not flip from frame to frame.
            float room = At(viewport->ParentFrame().size, axis);
            float content = At(content_->GetRect().Size(), axis);
            needed = content > room + 0.01f;
            if (needed) At(reserve, 1 - axis) = thickness;
        }
        if (bar->GetNode()->ActiveSelf() != needed) bar->GetNode()->SetActive(needed);
    }
    bool expands = visibility_[0] == ScrollbarVisibility::AutoHideAndExpandViewport ||
                   visibility_[1] == ScrollbarVisibility::AutoHideAndExpandViewport;
    if (viewport && expands && viewport->AnchorMin() == Vector2(0, 0) &&
        viewport->AnchorMax() == Vector2(1, 1)) {
        // A vertical bar takes width on the right, a horizontal one height at the bottom.
        Vector2 size{-reserve.x, -reserve.y};
        // The shift by the pivot keeps the left and top edges in place: for a bar taking 20 with a
        // pivot of 0.5, the width shrinks by 20 and the position moves by -10. When no bar is
        // needed the size returns to zero, which gives the room back.
        if (viewport->SizeDelta() != size) {
            Vector2 pivot = viewport->Pivot();
            viewport->SizeDelta(size);
            viewport->AnchoredPosition({size.x * pivot.x, -size.y * (1 - pivot.y)});
            UpdateBounds();
        }
    }
}

void ScrollRect::UpdateScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? horizontalBar_.Get() : verticalBar_.Get();
        if (!bar) continue;
        float contentSize = At(contentBounds_.Size(), axis);
        float viewSize = At(view_.Size(), axis);
        // A view of 100 over content of 400 gives a handle of 0.25; empty content gives a
        // full-length one.
        bar->Size(contentSize > 0 ? std::clamp(viewSize / contentSize, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(NormalizedOnAxis(axis));
    }
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    float hidden = At(contentBounds_.Size(), axis) - At(view_.Size(), axis);
    float viewMin = At(view_.min, axis), contentMin = At(contentBounds_.min, axis);
    // With nothing to scroll there is no range to divide by, so the result is 1 if the content
    // sits below or left of the view's start and 0 otherwise. In other cases content pulled past
    // an edge gives values outside 0..1.
    if (hidden <= 0.001f) return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
    return Finite((viewMin - contentMin) / hidden);
}

float ScrollRect::HorizontalNormalizedPosition() const {
    // The cached bounds are refreshed even in this const getter, as the content may have been
    // moved or resized since the last frame.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    return NormalizedOnAxis(0);
}

float ScrollRect::VerticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    return NormalizedOnAxis(1);
}

Vector2 ScrollRect::NormalizedPosition() const {
    return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
}

void ScrollRect::NormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

// The inverse of NormalizedOnAxis. For a view of 0..100, content of -50..150 and a value of 0.25,
// the content's min must be at -25, so it moves by 25. The value is not clamped, a switched-off
// axis can still be set, and a real move ends inertia on that axis.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content || !std::isfinite(value)) return;
    UpdateBounds();
    float hidden = At(contentBounds_.Size(), axis) - At(view_.Size(), axis);
    float minPosition = At(view_.min, axis) - value * hidden;
    Vector2 anchored = content->AnchoredPosition();
    float target = At(anchored, axis) + minPosition - At(contentBounds_.min, axis);
    if (std::abs(At(anchored, axis) - target) > 0.01f) {
        At(anchored, axis) = target;
        content->AnchoredPosition(anchored);
        At(velocity_, axis) = 0;
        UpdateBounds();
    }
}

// References are parked in raw_ until RemapAfterClone can translate them. Velocity, drag state and
// listeners are not copied, so the copy starts at rest.
std::shared_ptr<Engine::Component> ScrollRect::Clone() const {
    auto copy = std::make_shared<ScrollRect>();
    copy->raw_[0] = content_.Get();
    copy->raw_[1] = viewport_.Get();
    copy->raw_[2] = horizontalBar_.Get();
    copy->raw_[3] = verticalBar_.Get();
    copy->horizontal_ = horizontal_;
    copy->vertical_ = vertical_;
    copy->movementType_ = movementType_;
    copy->elasticity_ = elasticity_;
    copy->inertia_ = inertia_;
    copy->decelerationRate_ = decelerationRate_;
    copy->scrollSensitivity_ = scrollSensitivity_;
    copy->visibility_[0] = visibility_[0];
    copy->visibility_[1] = visibility_[1];
    copy->spacing_[0] = spacing_[0];
    copy->spacing_[1] = spacing_[1];
    return copy;
}

void ScrollRect::RemapAfterClone(const Engine::CloneMap& map) {
    auto mapped = [&](const Object* o) { return const_cast<Object*>(map.Map(o)); };
    if (raw_[0]) content_ = dynamic_cast<RectTransform*>(mapped(raw_[0]));
    if (raw_[1]) viewport_ = dynamic_cast<RectTransform*>(mapped(raw_[1]));
    // Bars go through the setters so that the copy subscribes its own delegate, bound to itself.
    if (raw_[2]) HorizontalScrollbar(dynamic_cast<Scrollbar*>(mapped(raw_[2])));
    if (raw_[3]) VerticalScrollbar(dynamic_cast<Scrollbar*>(mapped(raw_[3])));
    for (auto& r : raw_)
        r = nullptr;
}

}  // namespace Gui
