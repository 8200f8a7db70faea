/*
 * Builds the page that replaces a game which could not start, and ends the run from it. Show makes
 * a root node with a canvas and a scaler, places each area under it with Region and fills the text
 * areas through Label. The ErrorPage component goes on that same root last, and its Update polls
 * for Escape.
 */
#include "error_page.hpp"

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/image.hpp"
#include "gui/rect_transform.hpp"
#include "gui/text.hpp"
#include "window/input.hpp"

namespace App {

namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vector2;

constexpr int kSortingOrder = 253;         // under the console's canvas (254)
constexpr std::size_t kMaxMessage = 8000;  // far below a label's limit; a page shows less anyway

// A child of `parent` between the anchors, inset by the offsets (left/bottom, right/top).
Node* Region(Node* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
             Vector2 offsetMax) {
    Node* node = Node::Create(name, parent);
    auto* rect = Gui::EnsureRectTransform(node);
    rect->AnchorMin(anchorMin);
    rect->AnchorMax(anchorMax);
    rect->OffsetMin(offsetMin);
    rect->OffsetMax(offsetMax);
    return node;
}

Gui::Text* Label(Node* node, std::string text, int size, Color color, Gui::TextAnchor alignment) {
    auto* label = node->AddComponent<Gui::Text>();
    label->SupportRichText(false);  // messages quote code: "<name> expected" is no tag
    label->SetText(std::move(text));
    label->FontSize(size);
    label->Color(color);
    label->Alignment(alignment);
    // Long lines of a traceback break at the area's width, and what does not fit below is cut off
    // instead of running over the hint.
    label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
    label->VerticalOverflow(Gui::VerticalWrapMode::Truncate);
    return label;
}

}  // namespace

ErrorPage* ErrorPage::Show(const std::string& title, const std::string& message, const std::string& hint) {
    Node* root = Node::Create("ErrorPage");
    Gui::EnsureRectTransform(root);
    auto* canvas = root->AddComponent<Gui::Canvas>();
    canvas->SetRenderMode(Gui::RenderMode::ScreenSpaceOverlay);
    canvas->SortingOrder(kSortingOrder);
    auto* scaler = root->AddComponent<Gui::CanvasScaler>();
    scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->ReferenceResolution({1280, 720});
    scaler->SetScreenMatchMode(Gui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->MatchWidthOrHeight(0.5f);
    if (int layer = Engine::Layers::NameToLayer("UI"); layer >= 0) root->Layer(layer);

    Region(root, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0})
        ->AddComponent<Gui::Image>()
        ->Color(Color{0.16f, 0.05f, 0.06f, 1});
    // Anchored to the top edge: the offsets -76 and -24 give a strip 52 units high, 24 below the
    // top and 40 in from either side.
    Label(Region(root, "Title", {0, 1}, {1, 1}, {40, -76}, {-40, -24}), title, 30, Color{1, 0.45f, 0.42f, 1},
          Gui::TextAnchor::MiddleLeft)
        ->SetFontStyle(Gui::FontStyle::Bold);
    // The size counts bytes: a message of 8000 is kept whole, one of 8001 becomes its first 8000
    // and " ...".
    std::string text = message.size() > kMaxMessage ? message.substr(0, kMaxMessage) + " ..." : message;
    // Stretches with the window between the other two texts. At 1280x720 it is 1200 wide and 540
    // high (720 - 84 - 96), 20 units below the title and 16 above the hint.
    Label(Region(root, "Message", {0, 0}, {1, 1}, {40, 84}, {-40, -96}), std::move(text), 17,
          Color{0.95f, 0.93f, 0.9f, 1}, Gui::TextAnchor::UpperLeft);
    Label(Region(root, "Hint", {0, 0}, {1, 0}, {40, 24}, {-40, 68}), hint, 22, Color{1, 0.85f, 0.35f, 1},
          Gui::TextAnchor::MiddleLeft);
    return root->AddComponent<ErrorPage>();
}

void ErrorPage::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) Engine::Runtime::Current().Quit(1);
}

}  // namespace App
