#pragma once

#include <memory>

#include "engine/component.hpp"

namespace Gui {

// Clips drawing and pointer hits below this node to its rectangle; nested clips intersect.
class RectMask2D : public Engine::Component {
  public:
    std::shared_ptr<Engine::Component> Clone() const override { return std::make_shared<RectMask2D>(); }
};

// The mask a default scroll view's viewport carries. It clips to the node's rectangle like
// RectMask2D (sprite-shaped masks are not drawn); ShowMaskGraphic decides whether the node's own
// graphic is drawn.
class Mask : public Engine::Component {
  public:
    bool ShowMaskGraphic() const noexcept { return showMaskGraphic_; }
    void ShowMaskGraphic(bool show) { showMaskGraphic_ = show; }
    std::shared_ptr<Engine::Component> Clone() const override {
        auto copy = std::make_shared<Mask>();
        copy->showMaskGraphic_ = showMaskGraphic_;
        return copy;
    }

  private:
    bool showMaskGraphic_ = true;
};

}  // namespace Gui
