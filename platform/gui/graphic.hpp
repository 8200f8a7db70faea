#pragma once

#include <memory>

#include "base/value_types.hpp"
#include "engine/component.hpp"
#include "gui/draw_context.hpp"
#include "gui/rect_transform.hpp"

namespace Gui {

// Something a canvas draws in its rectangle: a colour, a tint that selectables fade (multiplied with
// the colour), and whether the pointer can hit it.
class Graphic : public Engine::Component {
  public:
    Engine::Color Color() const noexcept { return color_; }
    void Color(Engine::Color color) { color_ = color; }
    bool RaycastTarget() const noexcept { return raycastTarget_; }
    void RaycastTarget(bool target) { raycastTarget_ = target; }
    RectTransform* GetRectTransform() const;

    // Fades the tint to `target` over `duration` seconds (at once for 0); with `useAlpha` false the
    // tint's alpha stays.
    void CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    Engine::Color TintColor() const noexcept { return tint_; }

    // Draws in `frame.world` when it can be seen.
    void Draw(const DrawContext& context, const LayoutFrame& frame);

  protected:
    void Awake() override;
    void Update() override;
    virtual void OnDraw(const DrawContext& context, const LayoutFrame& frame, Engine::Color color) = 0;
    void CopyGraphicTo(Graphic& copy) const;

  private:
    Engine::Color color_ = Engine::Color::White();
    bool raycastTarget_ = true;
    Engine::Color tint_ = Engine::Color::White();
    Engine::Color tintFrom_ = Engine::Color::White();
    Engine::Color tintTo_ = Engine::Color::White();
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    bool fadeUnscaled_ = true;
};

}  // namespace Gui
