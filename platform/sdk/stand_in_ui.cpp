#include "sdk/stand_in_ui.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/rect_transform.hpp"
#include "gui/selectable.hpp"

namespace Sdk::StandInUi {

namespace {

// A white rounded panel with a grey rim and 8-pixel borders, tinted by the images that use it.
std::shared_ptr<Gui::Sprite> Panel(const char* name, std::uint8_t rim) {
    constexpr int kSize = 24;
    constexpr float kRadius = 6;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float half = kSize / 2.0f;
            // Signed distance to a rounded square, negative inside. For pixel (0, 0) px = py =
            // 11.5 - 6 = 5.5, so d = 7.78 - 6 = 1.78 and the corner is cut away; for (0, 12) d =
            // 5.5 - 6 = -0.5, which is rim; for (1, 12) d = -1.5, which is already white.
            float px = std::fabs(x + 0.5f - half) - (half - kRadius);
            float py = std::fabs(y + 0.5f - half) - (half - kRadius);
            float d = std::hypot(std::fmax(px, 0.0f), std::fmax(py, 0.0f)) +
                      std::fmin(std::fmax(px, py), 0.0f) - kRadius;
            std::uint8_t shade = d > -1.5f ? rim : 255;
            std::uint8_t alpha = d > 0 ? 0 : 255;
            rgba.insert(rgba.end(), {shade, shade, shade, alpha});
        }
    }
    // The 8-pixel borders are wider than the 6-pixel radius, so the rounded corners lie wholly in
    // the parts that slicing does not stretch.
    return std::make_shared<Gui::Sprite>(name, kSize, kSize, std::move(rgba), Engine::Vector4{8, 8, 8, 8},
                                         100.0f);
}

}  // namespace

const Gui::DefaultControls::Resources& Sprites() {
    static const Gui::DefaultControls::Resources resources = [] {
        Gui::DefaultControls::Resources r;
        r.standard = Panel("StandInButton", 160);
        r.background = Panel("StandInPanel", 190);
        r.inputField = Panel("StandInField", 110);
        // A rim of 255 is as white as the middle, so just the rounded shape remains.
        r.mask = Panel("StandInMask", 255);
        r.knob = r.checkmark = r.dropdown = r.standard;
        return r;
    }();
    return resources;
}

Engine::Node* CreateScreen(const std::string& name, Engine::Color backdrop) {
    // An event system that already exists is reused; a new one is a node of its own, not a child
    // of the screen.
    if (!Gui::EventSystem::Current()) {
        auto* events = Engine::Node::Create("EventSystem");
        events->AddComponent<Gui::EventSystem>();
        events->AddComponent<Gui::StandaloneInputModule>();
    }
    auto* screen = Engine::Node::Create(name);
    auto* canvas = screen->AddComponent<Gui::Canvas>();
    canvas->SortingOrder(kSortingOrder);
    auto* scaler = screen->AddComponent<Gui::CanvasScaler>();
    scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->ReferenceResolution({kReferenceWidth, kReferenceHeight});
    scaler->SetScreenMatchMode(Gui::CanvasScaler::ScreenMatchMode::Expand);
    screen->AddComponent<Gui::GraphicRaycaster>();
    // A negative index means there is no such layer; the screen then keeps the layer it was
    // created with.
    if (int layer = Engine::Layers::NameToLayer("UI"); layer >= 0) screen->Layer(layer);

    auto* back = Engine::Node::Create("Backdrop", screen);
    auto* rt = Gui::EnsureRectTransform(back);
    // Anchors at the parent's two corners with no size added stretch the backdrop over the whole
    // canvas at any resolution.
    rt->AnchorMin({0, 0});
    rt->AnchorMax({1, 1});
    rt->SizeDelta({0, 0});
    back->AddComponent<Gui::Image>()->Color(backdrop);
    return screen;
}

Engine::Node* Place(Engine::Node* node, Engine::Node* parent, Engine::Vector2 offset, Engine::Vector2 size) {
    auto* rt = Gui::EnsureRectTransform(node);
    rt->SetParent(parent, false);
    // With both anchors and the pivot in the middle, `offset` runs from centre to centre and
    // `size` is the full size: 600 wide at x offset 0 in a 720-wide parent leaves 60 on each side.
    rt->AnchorMin({0.5f, 0.5f});
    rt->AnchorMax({0.5f, 0.5f});
    rt->Pivot({0.5f, 0.5f});
    rt->AnchoredPosition(offset);
    rt->SizeDelta(size);
    return node;
}

Gui::Text* Label(Engine::Node* parent, const std::string& name, const std::string& text, int size,
                 Engine::Vector2 offset, Engine::Vector2 box) {
    auto* node = Place(Engine::Node::Create(name), parent, offset, box);
    auto* label = node->AddComponent<Gui::Text>();
    label->SetText(text);
    label->FontSize(size);
    label->Color({0.12f, 0.13f, 0.16f});
    label->Alignment(Gui::TextAnchor::MiddleCenter);
    return label;
}

Engine::Node* Button(Engine::Node* parent, const std::string& name, const std::string& caption,
                     Engine::Vector2 offset, Engine::Vector2 size) {
    auto* button = Place(Gui::DefaultControls::CreateButton(Sprites()), parent, offset, size);
    button->Name(name);
    // Relies on CreateButton giving its button a child named "Text" that carries a Gui::Text.
    auto* text = button->FindChild("Text")->GetComponent<Gui::Text>();
    text->SetText(caption);
    text->FontSize(28);
    return button;
}

}  // namespace Sdk::StandInUi
