/*
 * Backs the GUI tests with a headless screen, small builders for canvases and rectangles, and
 * pixel reads. Draw runs one frame and keeps its pixels; PixelAt and CountLit read those pixels
 * and cause a draw only when none are held yet. After changing the tree, call Draw again or the
 * reads still show the earlier frame.
 */
#include "gui_test_util.hpp"

#include <algorithm>

namespace GuiTest {

void GuiFixture::SetUp() {
    RuntimeTest::SetUp();
    // Takes width and height as they are now, so a derived fixture sets them before calling this
    // SetUp.
    backend = &Engine::HeadlessBackend::Install(*runtime, width, height);
    backend->GetRenderer()->ClearColor(Engine::Color::Black());
}

Gui::Canvas* GuiFixture::MakeCanvas(Engine::Vector2 reference, int sortingOrder) {
    auto* node = Engine::Node::Create("Canvas");
    auto* canvas = node->AddComponent<Gui::Canvas>();
    canvas->SortingOrder(sortingOrder);
    if (reference.x > 0) {
        auto* scaler = node->AddComponent<Gui::CanvasScaler>();
        scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->ReferenceResolution(reference);
        scaler->MatchWidthOrHeight(1);
    }
    return canvas;
}

Gui::RectTransform* GuiFixture::MakeRect(Engine::Node* parent, Engine::Vector2 anchorMin,
                                         Engine::Vector2 anchorMax, Engine::Vector2 pivot,
                                         Engine::Vector2 position, Engine::Vector2 size, std::string name) {
    auto* node = Engine::Node::Create(std::move(name), parent);
    auto* rt = Gui::EnsureRectTransform(node);
    rt->AnchorMin(anchorMin);
    rt->AnchorMax(anchorMax);
    rt->Pivot(pivot);
    rt->AnchoredPosition(position);
    rt->SizeDelta(size);
    return rt;
}

void GuiFixture::Draw() {
    Frames(1);
    pixels_ = backend->GetRenderer()->ReadPixels();
}

Engine::Color32 GuiFixture::PixelAt(int x, int y) {
    if (!pixels_) Draw();
    SDL_Surface* s = pixels_.get();
    // Surface rows run from the top down while y counts up: on a 100 pixel high screen y 0 reads
    // row 99.
    int row = s->h - 1 - y;
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

int GuiFixture::CountLit(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            auto c = PixelAt(x, y);
            if (c.r > 40 || c.g > 40 || c.b > 40) ++n;
        }
    }
    return n;
}

}  // namespace GuiTest
