#pragma once

#include <memory>

#include "base/value_types.hpp"
#include "engine/component.hpp"

namespace Gui {

class Canvas;

// Sets its canvas's scale factor from the screen size.
class CanvasScaler : public Engine::Component {
  public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode UiScaleMode() const noexcept { return scaleMode_; }
    void UiScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    // ConstantPixelSize: the scale itself.
    float ScaleFactor() const noexcept { return scaleFactor_; }
    void ScaleFactor(float factor) { scaleFactor_ = factor; }
    Engine::Vector2 ReferenceResolution() const noexcept { return referenceResolution_; }
    void ReferenceResolution(Engine::Vector2 resolution) { referenceResolution_ = resolution; }
    ScreenMatchMode GetScreenMatchMode() const noexcept { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    // 0 follows the width, 1 the height, values between blend them (logarithmically).
    float MatchWidthOrHeight() const noexcept { return match_; }
    void MatchWidthOrHeight(float match) { match_ = match; }
    // ConstantPhysicalSize: the dpi assumed when the screen reports none, and the sprites' dpi.
    float FallbackScreenDPI() const noexcept { return fallbackDpi_; }
    void FallbackScreenDPI(float dpi) { fallbackDpi_ = dpi; }
    float DefaultSpriteDPI() const noexcept { return spriteDpi_; }
    void DefaultSpriteDPI(float dpi) { spriteDpi_ = dpi; }
    float ReferencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
    void ReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

    // The scale for a screen of this size (1 when it cannot be computed, e.g. a zero-sized screen).
    float ComputeScale(float screenWidth, float screenHeight, float dpi) const;
    // Applies the scale for the current screen to the canvas on this node.
    void Handle();

    std::shared_ptr<Engine::Component> Clone() const override;

  protected:
    void Update() override { Handle(); }

  private:
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Engine::Vector2 referenceResolution_{800, 600};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
    float fallbackDpi_ = 96;
    float spriteDpi_ = 96;
    float referencePixelsPerUnit_ = 100;
};

}  // namespace Gui
