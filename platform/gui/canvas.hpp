#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.hpp"
#include "gui/rect_transform.hpp"
#include "render/renderer.hpp"

namespace Gui {

enum class RenderMode { ScreenSpaceOverlay = 0 };

// The root of a UI tree, drawn over the whole screen. Canvases are drawn in increasing sorting order
// (a higher one is drawn on top and gets the pointer first); the tree below a canvas is drawn in
// hierarchy order, so a later sibling is drawn over an earlier one.
class Canvas : public Engine::Component {
  public:
    RenderMode GetRenderMode() const noexcept { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    int SortingOrder() const noexcept { return sortingOrder_; }
    void SortingOrder(int order);
    // Screen pixels per canvas unit; CanvasScaler sets it. Values that are not positive and finite
    // count as 1.
    float ScaleFactor() const;
    void ScaleFactor(float factor);
    float ReferencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
    void ReferencePixelsPerUnit(float ppu);

    // The screen (pixels) with this canvas's scale: what the canvas rectangle fills.
    LayoutFrame ScreenFrame() const;
    // Canvas size in canvas units.
    Vector2 Size() const;

    // Enabled root canvases, in drawing order (lowest sorting order first, then the order enabled).
    static std::vector<Canvas*> Active();

    // The layout pass: layout groups place their children, then every rectangle of the tree is resolved
    // (subtrees in which nothing changed are skipped). Draw runs it first.
    void UpdateLayout();
    // Draws this canvas now; the canvas's draw hook calls it every frame.
    void Draw(Engine::Renderer& renderer);

    std::shared_ptr<Engine::Component> Clone() const override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void AddHook();
    void RemoveHook();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    Engine::Renderer* hookRenderer_ = nullptr;
    Engine::Renderer::HookId hookId_ = 0;
    std::uint64_t enableSerial_ = 0;
    mutable LayoutFrame lastFrame_;
};

}  // namespace Gui
