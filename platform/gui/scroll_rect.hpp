#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/event.hpp"
#include "engine/component.hpp"
#include "gui/event_data.hpp"
#include "gui/rect_transform.hpp"

namespace Gui {

class Scrollbar;

// A content rectangle moved inside a viewport by dragging, the scroll wheel or scrollbars. Elastic
// movement lets the content be pulled past its edges and springs it back (elasticity is the spring's
// smoothing time); inertia keeps it moving after a drag, slowing by the deceleration rate per second.
// Positions are the content's anchored position in viewport units; the normalized position is 0..1
// per axis (0 = left / bottom).
class ScrollRect : public Engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    // Permanent: always shown. AutoHide: shown only when the content is larger than the view on that
    // axis. AutoHideAndExpandViewport: the same, and a stretched viewport gives up the room of a
    // shown scrollbar (its width plus the spacing) and takes it back when the bar hides.
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    RectTransform* Content() const { return content_.Get(); }
    void Content(RectTransform* content) { content_ = content; }
    // The viewport; this node's rectangle when none is set.
    RectTransform* Viewport() const;
    void Viewport(RectTransform* viewport) { viewport_ = viewport; }
    bool Horizontal() const noexcept { return horizontal_; }
    void Horizontal(bool on) { horizontal_ = on; }
    bool Vertical() const noexcept { return vertical_; }
    void Vertical(bool on) { vertical_ = on; }
    MovementType GetMovementType() const noexcept { return movementType_; }
    void SetMovementType(MovementType type) { movementType_ = type; }
    float Elasticity() const noexcept { return elasticity_; }
    void Elasticity(float e) { elasticity_ = std::isfinite(e) && e > 0 ? e : 0.0001f; }
    bool Inertia() const noexcept { return inertia_; }
    void Inertia(bool on) { inertia_ = on; }
    float DecelerationRate() const noexcept { return decelerationRate_; }
    void DecelerationRate(float r) {
        decelerationRate_ = std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.135f;
    }
    float ScrollSensitivity() const noexcept { return scrollSensitivity_; }
    void ScrollSensitivity(float s) { scrollSensitivity_ = std::isfinite(s) ? s : 1.0f; }
    Vector2 Velocity() const noexcept { return velocity_; }
    void Velocity(Vector2 v) { velocity_ = Finite(v); }
    Scrollbar* HorizontalScrollbar() const;
    void HorizontalScrollbar(Scrollbar* bar);
    Scrollbar* VerticalScrollbar() const;
    void VerticalScrollbar(Scrollbar* bar);

    ScrollbarVisibility HorizontalScrollbarVisibility() const noexcept { return visibility_[0]; }
    void HorizontalScrollbarVisibility(ScrollbarVisibility v) { visibility_[0] = v; }
    ScrollbarVisibility VerticalScrollbarVisibility() const noexcept { return visibility_[1]; }
    void VerticalScrollbarVisibility(ScrollbarVisibility v) { visibility_[1] = v; }
    float HorizontalScrollbarSpacing() const noexcept { return spacing_[0]; }
    void HorizontalScrollbarSpacing(float s) { spacing_[0] = Finite(s); }
    float VerticalScrollbarSpacing() const noexcept { return spacing_[1]; }
    void VerticalScrollbarSpacing(float s) { spacing_[1] = Finite(s); }

    Vector2 NormalizedPosition() const;
    void NormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const;
    void HorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float VerticalNormalizedPosition() const;
    void VerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    // Ends inertial movement at once.
    void StopMovement() { velocity_ = {}; }
    bool Dragging() const noexcept { return dragging_; }

    // Raised with the normalized position whenever the content, its size or the viewport changed.
    Engine::Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    std::shared_ptr<Engine::Component> Clone() const override;
    void RemapAfterClone(const Engine::CloneMap& map) override;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedOnAxis(int axis) const;
    void UpdateScrollbars();
    void UpdateScrollbarVisibility();
    Vector2 LocalCursor(Vector2 screen) const;

    Engine::Handle<RectTransform> content_, viewport_;
    Engine::Handle<Scrollbar> horizontalBar_, verticalBar_;
    const Object* raw_[4] = {nullptr, nullptr, nullptr, nullptr};  // originals, until a copy is remapped
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Bounds view_, contentBounds_;
    Bounds prevView_, prevContent_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
    Engine::Delegate<void(float)> onHorizontalBar_, onVerticalBar_;
    ScrollbarVisibility visibility_[2] = {ScrollbarVisibility::Permanent, ScrollbarVisibility::Permanent};
    float spacing_[2] = {0, 0};
};

}  // namespace Gui
