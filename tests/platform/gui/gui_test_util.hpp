#pragma once

#include <SDL.h>

#include <string>

#include "engine/node.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/rect_transform.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

namespace GuiTest {

// A headless runtime with a screen of its own and helpers to build UI trees on it.
class GuiFixture : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override;
    // A canvas node scaled to `reference` (height matched) or at 1:1 without one.
    Gui::Canvas* MakeCanvas(Engine::Vector2 reference = {}, int sortingOrder = 0);
    // A child rect node with the given anchors, pivot, position and size.
    Gui::RectTransform* MakeRect(Engine::Node* parent, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                                 Engine::Vector2 pivot, Engine::Vector2 position, Engine::Vector2 size,
                                 std::string name = "rect");
    // Draws one frame and returns the RGBA at screen pixel (x, y), y up from the bottom edge.
    Engine::Color32 PixelAt(int x, int y);
    void Draw();
    // Pixels in [x0, x1) x [y0, y1) (y up) that are not the black background.
    int CountLit(int x0, int y0, int x1, int y1);

    Engine::HeadlessBackend* backend = nullptr;
    int width = 200, height = 100;

  private:
    Engine::SurfacePtr pixels_;
};

}  // namespace GuiTest
