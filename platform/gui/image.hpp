#pragma once

#include <memory>

#include "gui/graphic.hpp"
#include "gui/layout_element.hpp"
#include "gui/sprite.hpp"

namespace Gui {

// A sprite stretched over the rectangle (Simple) or drawn in nine slices whose corners keep their
// size (Sliced). Without a sprite it is a plain rectangle in its colour.
class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple = 0, Sliced = 1 };

    const std::shared_ptr<Sprite>& GetSprite() const noexcept { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        sprite_ = std::move(sprite);
        MarkLayoutChanged();  // the preferred size follows the sprite
    }
    Type GetType() const noexcept { return type_; }
    void SetType(Type type) { type_ = type; }
    bool FillCenter() const noexcept { return fillCenter_; }
    void FillCenter(bool fill) { fillCenter_ = fill; }
    // Scales the sprite's pixels per unit for the slice borders.
    float PixelsPerUnitMultiplier() const noexcept { return ppuMultiplier_; }
    void PixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1; }
    bool HasBorder() const;

    // The sprite's size in canvas units (0 without a sprite).
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0; }
    float MinHeight() const override { return 0; }

    std::shared_ptr<Engine::Component> Clone() const override;

  protected:
    void OnDraw(const DrawContext& context, const LayoutFrame& frame, Engine::Color color) override;

  private:
    void DrawSliced(const DrawContext& context, SDL_Texture* texture, const LayoutFrame& frame,
                    Engine::Color color) const;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    bool fillCenter_ = true;
    float ppuMultiplier_ = 1;
};

}  // namespace Gui
