/*
 * Assembles ready-made controls from nodes, rectangles, images and labels. UiNode creates each
 * node with its RectTransform, which the other helpers then anchor or decorate. The Create
 * functions build the children and finally connect them to the control's component, which needs
 * pointers to parts that already exist. Sprites come from the caller's resource set and are shared
 * between controls, not copied.
 */
#include "gui/default_controls.hpp"

#include "gui/clip.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/rect_transform.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/scrollbar.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"

namespace Gui {

namespace {

const Engine::Color kTextColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
const Engine::Color kPanelColor{1, 1, 1, 100 / 255.0f};

Engine::Node* UiNode(const char* name, Engine::Node* parent, Vector2 size) {
    auto* node = Engine::Node::Create(name, parent);
    int layer = Engine::Layers::NameToLayer("UI");
    // A negative result means there is no such layer, and the node then keeps the layer it was
    // created with.
    if (layer >= 0) node->Layer(layer);
    EnsureRectTransform(node)->SizeDelta(size);
    return node;
}

// Makes the node fill its parent: the anchors sit on the parent's corners and the size delta adds
// nothing. The node must already have a RectTransform, as those from UiNode do. The rectangle is
// returned so that callers can inset it.
RectTransform* Stretch(Engine::Node* node) {
    auto* rt = node->GetComponent<RectTransform>();
    rt->AnchorMin({0, 0});
    rt->AnchorMax({1, 1});
    rt->SizeDelta({0, 0});
    rt->AnchoredPosition({0, 0});
    return rt;
}

Image* SlicedImage(Engine::Node* node, const std::shared_ptr<Sprite>& sprite) {
    auto* image = node->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    return image;
}

Text* Label(Engine::Node* node, const char* text) {
    auto* label = node->AddComponent<Text>();
    label->SetText(text);
    label->Color(kTextColor);
    return label;
}

// Shared by the standalone scrollbar and both bars of the scroll view. The root's size, anchors
// and direction are left to the caller.
Scrollbar* MakeScrollbar(Engine::Node* root, const DefaultControls::Resources& r) {
    SlicedImage(root, r.background);
    auto* area = UiNode("Sliding Area", root, {});
    // With stretched anchors the size delta is added to the parent's size, so a 160 x 20 bar gets
    // a 140 x 0 area. This replaces the zero delta that Stretch has just set.
    Stretch(area)->SizeDelta({-20, -20});
    auto* handle = UiNode("Handle", area, {20, 20});
    auto* handleImage = SlicedImage(handle, r.standard);
    auto* bar = root->AddComponent<Scrollbar>();
    bar->HandleRect(handle->GetComponent<RectTransform>());
    bar->TargetGraphic(handleImage);
    return bar;
}

}  // namespace

Engine::Node* DefaultControls::CreateText(const Resources&) {
    auto* node = UiNode("Text", nullptr, {160, 30});
    Label(node, "New Text");
    return node;
}

Engine::Node* DefaultControls::CreateImage(const Resources&) {
    auto* node = UiNode("Image", nullptr, {100, 100});
    node->AddComponent<Image>();
    return node;
}

Engine::Node* DefaultControls::CreateButton(const Resources& r) {
    auto* root = UiNode("Button", nullptr, {160, 30});
    auto* image = SlicedImage(root, r.standard);
    // The button needs to know its image, so the image is created first.
    root->AddComponent<Button>()->TargetGraphic(image);
    auto* text = UiNode("Text", root, {});
    Stretch(text);
    Label(text, "Button")->Alignment(TextAnchor::MiddleCenter);
    return root;
}

Engine::Node* DefaultControls::CreateInputField(const Resources& r) {
    auto* root = UiNode("InputField", nullptr, {160, 30});
    auto* image = SlicedImage(root, r.inputField);
    auto* field = root->AddComponent<InputField>();
    field->TargetGraphic(image);
    auto* placeholderNode = UiNode("Placeholder", root, {});
    auto* textNode = UiNode("Text", root, {});
    // Both labels get the same rectangle, so the placeholder sits exactly where typed text
    // appears.
    for (auto* n : {placeholderNode, textNode}) {
        auto* rt = Stretch(n);
        // Offsets are measured from the anchors, so Stretch has to run first. In the 160 x 30
        // field the label spans 10 to 150 across and 6 to 23 up, which is 140 x 17.
        rt->OffsetMin({10, 6});
        rt->OffsetMax({-10, -7});
    }
    auto* placeholder = Label(placeholderNode, "Enter text...");
    placeholder->SetFontStyle(FontStyle::Italic);
    // Works on a copy, because the shared text colour is constant and only the alpha differs.
    Engine::Color faded = kTextColor;
    faded.a = 0.5f;
    placeholder->Color(faded);
    auto* text = Label(textNode, "");
    text->HorizontalOverflow(HorizontalWrapMode::Wrap);
    field->TextComponent(text);
    field->Placeholder(placeholder);
    return root;
}

Engine::Node* DefaultControls::CreateScrollbar(const Resources& r) {
    auto* root = UiNode("Scrollbar", nullptr, {160, 20});
    MakeScrollbar(root, r);
    return root;
}

Engine::Node* DefaultControls::CreateScrollView(const Resources& r) {
    auto* root = UiNode("Scroll View", nullptr, {200, 200});
    SlicedImage(root, r.background)->Color(kPanelColor);
    auto* scroll = root->AddComponent<ScrollRect>();

    auto* viewport = UiNode("Viewport", root, {});
    auto* viewportRect = Stretch(viewport);
    viewportRect->Pivot({0, 1});
    // The viewport's image is not drawn, yet the mask still clips the content to the viewport's
    // rectangle.
    viewport->AddComponent<Mask>()->ShowMaskGraphic(false);
    SlicedImage(viewport, r.mask);

    auto* content = UiNode("Content", viewport, {0, 300});
    auto* contentRect = content->GetComponent<RectTransform>();
    // Anchored along the viewport's top edge: the width follows the viewport, since the size delta
    // is 0 across, and the height stays 300. That is more than the 200 high view, so a new scroll
    // view has something to scroll.
    contentRect->AnchorMin({0, 1});
    contentRect->AnchorMax({1, 1});
    contentRect->Pivot({0, 1});

    auto* horizontal = UiNode("Scrollbar Horizontal", root, {0, 20});
    auto* hRect = horizontal->GetComponent<RectTransform>();
    // Runs along the bottom edge at full width; the 20 in the size delta is the bar's height.
    hRect->AnchorMin({0, 0});
    hRect->AnchorMax({1, 0});
    hRect->Pivot({0, 0});
    auto* hBar = MakeScrollbar(horizontal, r);
    hBar->SetDirection(Scrollbar::Direction::LeftToRight);

    auto* vertical = UiNode("Scrollbar Vertical", root, {20, 0});
    auto* vRect = vertical->GetComponent<RectTransform>();
    // Runs along the right edge at full height; here the 20 is the bar's width, and the pivot on
    // the right keeps it inside the root.
    vRect->AnchorMin({1, 0});
    vRect->AnchorMax({1, 1});
    vRect->Pivot({1, 1});
    auto* vBar = MakeScrollbar(vertical, r);
    vBar->SetDirection(Scrollbar::Direction::BottomToTop);

    // Everything is connected last, once the content, viewport and both bars exist.
    scroll->Content(contentRect);
    scroll->Viewport(viewportRect);
    scroll->HorizontalScrollbar(hBar);
    scroll->VerticalScrollbar(vBar);
    scroll->HorizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->VerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->HorizontalScrollbarSpacing(-3);
    scroll->VerticalScrollbarSpacing(-3);
    return root;
}

}  // namespace Gui
