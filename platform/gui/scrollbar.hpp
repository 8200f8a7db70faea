#pragma once

#include <memory>

#include "base/event.hpp"
#include "gui/selectable.hpp"

namespace Gui {

// A handle sliding along its parent (the sliding area): value 0..1 is the handle's position, size
// 0..1 its length as a fraction of the area. Dragging the handle changes the value.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    RectTransform* HandleRect() const { return handle_.Get(); }
    void HandleRect(RectTransform* handle);
    Direction GetDirection() const noexcept { return direction_; }
    void SetDirection(Direction d);
    float Value() const noexcept { return value_; }
    void Value(float value);
    // Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    float Size() const noexcept { return size_; }
    void Size(float size);
    Engine::Event<float> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    std::shared_ptr<Engine::Component> Clone() const override;
    void RemapAfterClone(const Engine::CloneMap& map) override;

  private:
    void UpdateVisuals();
    int Axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }
    bool Reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    Engine::Handle<RectTransform> handle_;
    RectTransform* handleRaw_ = nullptr;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    Vector2 grabOffset_;
};

}  // namespace Gui
