/*
 * Builds a one-screen showcase of UI controls as a node tree and returns its canvas. Build sets up
 * input handling and a scaling canvas, then a fixed-size gallery node that the section builders
 * fill one after another. Those builders share a few helpers: Place positions a node by a region
 * measured from the top-left corner, Picture and Label create graphics, and Group creates a layout
 * container. Later siblings draw over earlier ones, so the background and the panels have to come
 * first.
 */
#include "gallery_scene.hpp"

#include <fmt/format.h>

#include <string>

#include "gui/canvas.hpp"
#include "gui/canvas_group.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/layout_element.hpp"
#include "gui/layout_group.hpp"
#include "gui/rect_transform.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"

namespace GuiGallery {

namespace {

using Engine::Color;
using Engine::Node;
using Gui::DefaultControls;
using Gui::TextAnchor;

const Color kBackground{0.11f, 0.12f, 0.15f};
const Color kPanel{0.19f, 0.21f, 0.26f};
const Color kCaption{0.62f, 0.78f, 0.95f};
const Color kLabel{0.93f, 0.94f, 0.96f};

// Puts `node` in `parent` at `r` (canvas units from the parent's top-left corner).
Node* Place(Node* node, Node* parent, const Region& r) {
    auto* rt = Gui::EnsureRectTransform(node);
    // The parent is set before the anchors and position, which are relative to it. Passing false
    // keeps the node's local values instead of preserving its place in the world.
    rt->SetParent(parent, false);
    rt->AnchorMin({0, 1});
    rt->AnchorMax({0, 1});
    rt->Pivot({0, 1});
    // Regions count y downwards and the rectangle counts it upwards, so a region at y = 40 is
    // placed at -40.
    rt->AnchoredPosition({r.x, -r.y});
    rt->SizeDelta({r.w, r.h});
    return node;
}

// The region supplies the node's name as well as its rectangle. The text component is returned so
// that callers can adjust style or overflow.
Gui::Text* Label(Node* parent, const Region& r, std::string text, int size, Color color,
                 TextAnchor alignment = TextAnchor::MiddleLeft) {
    auto* node = Place(Node::Create(r.name), parent, r);
    auto* label = node->AddComponent<Gui::Text>();
    label->SetText(std::move(text));
    label->FontSize(size);
    label->Color(color);
    label->Alignment(alignment);
    return label;
}

// Leaves position and size open: the caller either passes the node to Place or lets a layout group
// arrange it.
Gui::Image* Picture(Node* parent, const char* name, const std::shared_ptr<Gui::Sprite>& sprite,
                    Gui::Image::Type type, Color color = Color::White()) {
    auto* node = Node::Create(name, parent);
    Gui::EnsureRectTransform(node);
    auto* image = node->AddComponent<Gui::Image>();
    image->SetSprite(sprite);
    image->SetType(type);
    image->Color(color);
    return image;
}

// A child filling its parent's rectangle.
Gui::RectTransform* Stretch(Node* node) {
    auto* rt = Gui::EnsureRectTransform(node);
    // With the anchors on opposite corners, SizeDelta is the difference from the parent's size, so
    // zero means exactly as large and the child follows when the parent is resized.
    rt->AnchorMin({0, 0});
    rt->AnchorMax({1, 1});
    rt->SizeDelta({0, 0});
    rt->AnchoredPosition({0, 0});
    return rt;
}

// A layout element asking for a fixed preferred size (a negative value leaves that axis alone).
void Prefer(Node* node, float width, float height) {
    auto* element = node->AddComponent<Gui::LayoutElement>();
    element->PreferredWidth(width);
    element->PreferredHeight(height);
}

void BuildPanels(Node* parent, const GallerySprites& sprites) {
    for (const Region& panel : kPanels) {
        auto* image =
            Picture(parent, panel.name, sprites.controls.background, Gui::Image::Type::Sliced, kPanel);
        Place(image->GetNode(), parent, panel);
        // The caption is a sibling of the panel, not its child, so the panel's origin is added. A
        // panel at x = 24 and 300 wide gives a caption at x = 40, 268 wide, with 16 units free on
        // either side.
        Region caption{"Caption", panel.x + 16, panel.y + 8, panel.w - 32, 24};
        Label(parent, caption, panel.name, 16, kCaption)->SetFontStyle(Gui::FontStyle::Bold);
    }
}

void BuildTexts(Node* parent) {
    Label(parent, kPlainText, "DejaVu Sans, 16 units", 16, kLabel);
    // One line whatever the scale: a wrapped second line would be cut by the rectangle.
    Label(parent, kRichText,
          fmt::format(
              "Rich text: <color={}>red</color>, <color=#40C0FFFF>blue</color>, <b>bold</b>, <i>italic</i>",
              kRichRed),
          16, kLabel)
        ->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    Label(parent, kChineseText, "中文日志：你好，世界", 18, kLabel);
    auto* wrapped =
        Label(parent, kWrappedText,
              "A longer label wraps at the edge of its rectangle and is centred in it, line by line.", 15,
              Color{0.8f, 0.82f, 0.86f}, TextAnchor::MiddleCenter);
    // Wrapping is set explicitly because this sample depends on it, unlike the rich text line
    // above, which must stay on one line.
    wrapped->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
}

void BuildImages(Node* parent, const GallerySprites& sprites) {
    Place(Picture(parent, kSimpleImage.name, sprites.checker, Gui::Image::Type::Simple)->GetNode(), parent,
          kSimpleImage);
    Place(Picture(parent, kSlicedImage.name, sprites.frame, Gui::Image::Type::Sliced)->GetNode(), parent,
          kSlicedImage);
    // The same frame sprite as the square above in a differently shaped rectangle, to show that
    // slicing keeps the border intact while the middle stretches. The colour tints it.
    Place(Picture(parent, kSlicedStrip.name, sprites.frame, Gui::Image::Type::Sliced, Color{1, 0.85f, 0.6f})
              ->GetNode(),
          parent, kSlicedStrip);
    // Both captions use the y derived from the simple image, so they line up with each other. An
    // image at y = 100 and 64 high puts them at 170. The sliced image needs the same bottom edge
    // for its gap to match.
    const float under = kSimpleImage.y + kSimpleImage.h + 6;
    Label(parent, {"Simple caption", kSimpleImage.x, under, kSimpleImage.w, 20}, "Simple", 14, kLabel,
          TextAnchor::MiddleCenter);
    Label(parent, {"Sliced caption", kSlicedImage.x, under, kSlicedImage.w, 20}, "Sliced", 14, kLabel,
          TextAnchor::MiddleCenter);
}

void BuildButtonAndFields(Node* parent, const GallerySprites& sprites) {
    auto* button = Place(DefaultControls::CreateButton(sprites.controls), parent, kButton);
    // The label is found by the child name that CreateButton gives it, and the result is used
    // without a test, so the name has to match.
    button->FindChild("Text")->GetComponent<Gui::Text>()->SetText("Click me");
    button->FindChild("Text")->GetComponent<Gui::Text>()->FontSize(16);

    Region status{"Clicks", kInputText.x, kInputText.y + kInputText.h + 8, kInputText.w, 22};
    Gui::Text* clicks = Label(parent, status, "Not clicked yet", 14, kLabel);
    // The counter lives on the heap because the click handler outlasts this function. The handler
    // holds a share of it, so each call of Build has its own count, starting at zero.
    auto count = std::make_shared<int>(0);
    button->GetComponent<Gui::Button>()->onClick.Add([clicks, count] {
        ++*count;
        // The suffix is left out for exactly one: "Clicked 1 time", then "Clicked 2 times".
        clicks->SetText(fmt::format("Clicked {} time{}", *count, *count == 1 ? "" : "s"));
    });

    for (const Region* r : {&kInputPlaceholder, &kInputText}) {
        auto* field = Place(DefaultControls::CreateInputField(sprites.controls), parent, *r);
        field->FindChild("Placeholder")->GetComponent<Gui::Text>()->FontSize(16);
        field->FindChild("Text")->GetComponent<Gui::Text>()->FontSize(16);
        // The loop walks over pointers to the region constants, so comparing addresses tells which
        // field is being built. The other field stays empty and shows its placeholder.
        if (r == &kInputText) field->GetComponent<Gui::InputField>()->SetText("Typed text");
    }
}

void BuildScrollView(Node* parent, const GallerySprites& sprites) {
    auto* view = Place(DefaultControls::CreateScrollView(sprites.controls), parent, kScrollView);
    // Wider and taller than the viewport, so both scrollbars show.
    constexpr int kRows = 12;
    constexpr float kRowHeight = 24, kSpacing = 4, kPadding = 6;
    for (const char* bar : {"Scrollbar Horizontal", "Scrollbar Vertical"}) {
        view->FindChild(bar)->GetComponent<Gui::Image>()->Color({0.32f, 0.35f, 0.42f});
        // The handle is reached by a path through the bar's children, so this line depends on the
        // hierarchy CreateScrollView builds.
        view->FindChild(std::string(bar) + "/Sliding Area/Handle")
            ->GetComponent<Gui::Image>()
            ->Color({0.75f, 0.8f, 0.88f});
    }
    // A wheel notch is one unit; make it a row.
    view->GetComponent<Gui::ScrollRect>()->ScrollSensitivity(kRowHeight);
    auto* content = view->FindChild("Viewport/Content");
    auto* contentRect = content->GetComponent<Gui::RectTransform>();
    // Moving the right anchor to the left edge frees the width from the viewport's, so the 380
    // below is the content's own width and can exceed the visible area.
    contentRect->AnchorMax({0, 1});
    // The height is computed by hand and must agree with the padding and spacing given to the
    // column: 12 * 24 + 11 * 4 + 2 * 6 = 344.
    contentRect->SizeDelta({380, kRows * kRowHeight + (kRows - 1) * kSpacing + 2 * kPadding});
    auto* column = content->AddComponent<Gui::VerticalLayoutGroup>();
    column->Padding({int(kPadding), int(kPadding), int(kPadding), int(kPadding)});
    column->Spacing(kSpacing);
    // Rows keep their preferred height of 24 instead of being stretched over spare room.
    column->ChildForceExpandHeight(false);
    for (int i = 1; i <= kRows; ++i) {
        Color shade = i % 2 ? Color{0.85f, 0.9f, 1.0f} : Color{0.7f, 0.8f, 0.95f};
        auto* row = Picture(content, "Row", sprites.controls.standard, Gui::Image::Type::Sliced, shade);
        // The width is left to the column, and the fixed height is what the content height above
        // counts on.
        Prefer(row->GetNode(), -1, kRowHeight);
        auto* textNode = Node::Create("Text", row->GetNode());
        // Sixteen units narrower than the row, which leaves a margin of 8 at either end when
        // centred.
        Stretch(textNode)->SizeDelta({-16, 0});
        auto* text = textNode->AddComponent<Gui::Text>();
        text->SetText(fmt::format("Row {}: drag, or scroll with the wheel", i));
        text->FontSize(14);
        text->Color({0.15f, 0.17f, 0.22f});
        text->Alignment(TextAnchor::MiddleLeft);
        text->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    }
}

Node* Group(Node* parent, const Region& r, bool vertical) {
    auto* node = Place(Node::Create(r.name), parent, r);
    node->AddComponent<Gui::Image>()->Color({0.13f, 0.14f, 0.18f});
    // Both layout directions share this base class, so padding and spacing are set once below.
    // Callers that need more fetch the concrete component from the returned node.
    Gui::HorizontalOrVerticalLayoutGroup* group;
    if (vertical) {
        group = node->AddComponent<Gui::VerticalLayoutGroup>();
    } else {
        group = node->AddComponent<Gui::HorizontalLayoutGroup>();
    }
    group->Padding({6, 6, 6, 6});
    group->Spacing(6);
    return node;
}

void BuildLayoutGroups(Node* parent, const GallerySprites& sprites) {
    static const Color kColours[4] = {
        {0.94f, 0.35f, 0.27f}, {0.98f, 0.78f, 0.24f}, {0.31f, 0.67f, 0.94f}, {0.47f, 0.82f, 0.43f}};

    // Four cells sharing the row's width.
    auto* row = Group(parent, kHorizontalGroup, false);
    for (int i = 0; i < 4; ++i) {
        // No preferred size is given, so the group's default expansion decides the widths, and the
        // stretched label inside follows its cell.
        auto* cell = Picture(row, "Cell", sprites.controls.standard, Gui::Image::Type::Sliced, kColours[i]);
        auto* label = Node::Create("Text", cell->GetNode());
        Stretch(label);
        auto* text = label->AddComponent<Gui::Text>();
        text->SetText(std::to_string(i + 1));
        text->FontSize(18);
        text->Color({0.1f, 0.1f, 0.1f});
        text->Alignment(TextAnchor::MiddleCenter);
    }

    // Cells of their preferred sizes, centred in the free space.
    auto* centred = Group(parent, kCentredGroup, false);
    auto* group = centred->GetComponent<Gui::HorizontalLayoutGroup>();
    group->ChildAlignment(TextAnchor::MiddleCenter);
    // Both expansions are turned off; otherwise the spare room would be handed to the cells and
    // there would be none left to centre them in.
    group->ChildForceExpandWidth(false);
    group->ChildForceExpandHeight(false);
    for (int i = 0; i < 3; ++i) {
        // Sides of 40, 56 and 72. With two gaps of 6 the cells take 180 units of the row's width.
        float side = 40 + 16 * i;
        auto* cell =
            Picture(centred, "Cell", sprites.controls.knob, Gui::Image::Type::Simple, kColours[3 - i]);
        Prefer(cell->GetNode(), side, side);
    }

    // Buttons stacked in a column; the last one sits under a parent group that is not interactable.
    auto* column = Group(parent, kVerticalGroup, true);
    auto* columnGroup = column->GetComponent<Gui::VerticalLayoutGroup>();
    columnGroup->ChildForceExpandHeight(false);
    const char* names[] = {"First", "Second", "Third", "Disabled (canvas group)"};
    for (const char* name : names) {
        auto* button = DefaultControls::CreateButton(sprites.controls);
        button->GetComponent<Gui::RectTransform>()->SetParent(column, false);
        button->FindChild("Text")->GetComponent<Gui::Text>()->SetText(name);
        button->FindChild("Text")->GetComponent<Gui::Text>()->FontSize(15);
        // Four buttons of 34, three gaps of 6 and the padding of 12 need 166 units of height.
        Prefer(button, -1, 34);
        // The choice goes by the start of the caption, so rewording that entry in names would
        // leave the button enabled.
        if (std::string_view(name).starts_with("Disabled")) {
            // The group sits on the button's own node and covers its label too: input is blocked
            // and both fade to 0.6 together.
            auto* canvasGroup = button->AddComponent<Gui::CanvasGroup>();
            canvasGroup->Interactable(false);
            canvasGroup->Alpha(0.6f);
        }
    }
}

}  // namespace

// The event system is a separate root node, so destroying the returned canvas does not remove it.
Node* Build(const GallerySprites& sprites) {
    auto* events = Node::Create("EventSystem");
    events->AddComponent<Gui::EventSystem>();
    events->AddComponent<Gui::StandaloneInputModule>();

    auto* canvas = Node::Create("Canvas");
    canvas->AddComponent<Gui::Canvas>();
    auto* scaler = canvas->AddComponent<Gui::CanvasScaler>();
    scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->ReferenceResolution({kReferenceWidth, kReferenceHeight});
    // Expand keeps the whole reference area on screen at any aspect ratio.
    scaler->SetScreenMatchMode(Gui::CanvasScaler::ScreenMatchMode::Expand);
    // Without a raycaster the pointer would not hit the canvas's graphics, and the buttons, fields
    // and scroll view would not react.
    canvas->AddComponent<Gui::GraphicRaycaster>();
    int layer = Engine::Layers::NameToLayer("UI");
    // NameToLayer gives a negative index when no layer has that name; the canvas then keeps its
    // default layer.
    if (layer >= 0) canvas->Layer(layer);

    auto* background = Node::Create("Background", canvas);
    Stretch(background);
    background->AddComponent<Gui::Image>()->Color(kBackground);

    // The gallery keeps the reference size, centred in whatever room the canvas has.
    auto* gallery = Node::Create("Gallery", canvas);
    // Just the size is set, so the centring relies on a new rectangle's default anchors and pivot.
    Gui::EnsureRectTransform(gallery)->SizeDelta({kReferenceWidth, kReferenceHeight});

    Label(gallery, kTitle, "Kestrune UI toolkit gallery", 24, kLabel)->SetFontStyle(Gui::FontStyle::Bold);
    // The region ends at 640 + 296 = 936, which leaves 24 units to the right edge of the 960-wide
    // gallery.
    Label(gallery, {"Hint", 640, 12, 296, 36}, "canvas scaler: 960 × 540, expand", 14, kCaption,
          TextAnchor::MiddleRight);
    BuildPanels(gallery, sprites);
    BuildTexts(gallery);
    BuildImages(gallery, sprites);
    BuildButtonAndFields(gallery, sprites);
    BuildScrollView(gallery, sprites);
    BuildLayoutGroups(gallery, sprites);
    return canvas;
}

}  // namespace GuiGallery
