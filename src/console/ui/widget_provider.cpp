/*
 * Assembles the node trees for console rows out of controls from ConsoleWidgetCreator. Load()
 * picks a builder by name; the builder takes a control's node as the row's root, renames it, lays
 * it out and hangs further controls beneath it, while UnLoad() destroys the node it is given. The
 * builders keep no state and attach no click handlers, and they return the root without giving it
 * a parent, so placing and filling the row is left to the caller.
 */
#include "console/ui/widget_provider.hpp"

#include "console/ui/console_view.hpp"
#include "console/ui/console_widget_creator.hpp"
#include "engine/object.hpp"
#include "gui/font_cache.hpp"
#include "gui/image.hpp"
#include "gui/text.hpp"

namespace Core::Log {

using Engine::Node;
using Gui::RectTransform;
using Creator = ConsoleWidgetCreator;

namespace {

RectTransform* RectOf(const Engine::Component* component) {
    return Gui::FindRectTransform(component->GetNode());
}

// Null covers a missing node, a missing "Text" child and a child without a text component, so
// callers test the result before styling the label.
Gui::Text* LabelOf(Node* node) {
    Node* child = node ? node->FindChild("Text") : nullptr;
    return child ? child->GetComponent<Gui::Text>() : nullptr;
}

}  // namespace

Node* WidgetProvider::Load(const std::string& path) {
    if (path == "LogItem") return CreateLogItem();
    if (path == "SuggestItem") return CreateSuggestItem();
    if (path == "InfoItem") return CreateInfoItem();
    return nullptr;
}

void WidgetProvider::UnLoad(Node* node) {
    if (node) Engine::Object::Destroy(node);
}

// With both anchors on the top edge the height comes from the offsets alone, so zero offsets leave
// the node with no height until the caller sets one. Offsets are distances from the anchors and
// are therefore set last.
void WidgetProvider::StretchHorizontal(RectTransform* transform) {
    transform->Pivot({0, 1});
    transform->AnchorMin({0, 1});
    transform->AnchorMax({1, 1});
    transform->OffsetMin({0, 0});
    transform->OffsetMax({0, 0});
}

// Anchored along the parent's bottom edge: 20 units in from each side and from 8 to 40 units above
// the bottom, so 32 high. In a row 300 wide the button is 260 wide.
Gui::Button* WidgetProvider::CreateCopyButton(Node* parent, const std::string& title) {
    Gui::Button* button = Creator::CreateButton();
    Node* node = button->GetNode();
    node->Name("CopyButton");
    ConsoleView::SetColor(node, Creator::ToggleColor);
    RectTransform* rect = RectOf(button);
    rect->SetParent(parent, false);
    rect->Pivot({0.5f, 0});
    rect->AnchorMin({0, 0});
    rect->AnchorMax({1, 0});
    rect->OffsetMin({20, 8});
    rect->OffsetMax({-20, 40});
    if (Gui::Text* label = LabelOf(node)) {
        label->SetText(title);
        label->Color(Creator::TextColor);
        label->RaycastTarget(false);
    }
    return button;
}

Node* WidgetProvider::CreateLogItem() {
    Gui::Button* button = Creator::CreateButton();
    Node* root = button->GetNode();
    root->Name("LogItem");
    StretchHorizontal(RectOf(button));

    if (Gui::Text* label = LabelOf(root)) {
        label->Color(Creator::TextColor);
        label->Alignment(Gui::TextAnchor::UpperLeft);
        label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
        label->RaycastTarget(false);
        RectTransform* rect = RectOf(label);
        rect->Pivot({0, 1});
        // 36 units on the left clear the 32-unit icon and leave a gap of 4. The anchors stay as
        // the default button made them.
        rect->OffsetMin({36, 0});
        rect->OffsetMax({0, -10});
    }

    Gui::Image* icon = Creator::CreateImage();
    // CreateImage() has put the background sprite here; the icon must start without it.
    icon->SetSprite(nullptr);
    icon->GetNode()->Name("IconImage");
    RectTransform* iconRect = RectOf(icon);
    iconRect->SetParent(root, false);
    iconRect->Pivot({0, 1});
    iconRect->AnchorMin({0, 1});
    iconRect->AnchorMax({0, 1});
    iconRect->SizeDelta({ConsoleView::ICON_SIZE, ConsoleView::ICON_SIZE});
    iconRect->AnchoredPosition({0, 0});

    Gui::Image* badge = Creator::CreateImage();
    badge->GetNode()->Name("CountImage");
    badge->SetSprite(Creator::LoadSprite("BackgroundSliced2"));
    badge->SetType(Gui::Image::Type::Sliced);
    badge->Color(Creator::ToggleColor);
    RectTransform* badgeRect = RectOf(badge);
    badgeRect->SetParent(root, false);
    badgeRect->Pivot({1, 1});
    badgeRect->AnchorMin({1, 1});
    badgeRect->AnchorMax({1, 1});
    badgeRect->SizeDelta({42, 26});
    // Measured from the parent's top-right corner to the badge's own: the 42-unit badge covers 52
    // to 10 units from the right edge.
    badgeRect->AnchoredPosition({-10, -5});
    Gui::Text* count = Creator::CreateText();
    count->Color(Creator::TextColor);
    count->Alignment(Gui::TextAnchor::MiddleCenter);
    count->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
    ConsoleView::StretchRectBoth(RectOf(count))->SetParent(badge->GetNode(), false);

    CreateCopyButton(root, "Copy Log");
    return root;
}

Node* WidgetProvider::CreateSuggestItem() {
    Gui::Button* button = Creator::CreateButton();
    Node* root = button->GetNode();
    root->Name("SuggestItem");
    RectTransform* rect = RectOf(button);
    rect->Pivot({0, 1});
    rect->AnchorMin({0, 1});
    rect->AnchorMax({0, 1});
    if (auto* image = root->GetComponent<Gui::Image>()) {
        image->SetSprite(Creator::LoadSprite("BackgroundSliced2"));
        image->SetType(Gui::Image::Type::Sliced);
        image->Color(Creator::SuggestColor);
    }
    if (Gui::Text* label = LabelOf(root)) {
        label->Color(Creator::TextColor);
        label->SetFontStyle(Gui::FontStyle::Bold);
        label->Alignment(Gui::TextAnchor::MiddleLeft);
        label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
        label->VerticalOverflow(Gui::VerticalWrapMode::Truncate);
        label->RaycastTarget(false);
        RectTransform* labelRect = RectOf(label);
        labelRect->Pivot({0, 1});
        labelRect->AnchoredPosition({0, 0});
        labelRect->OffsetMin({5, 2});
        labelRect->OffsetMax({-5, -2});
    }
    return root;
}

Node* WidgetProvider::CreateInfoItem() {
    Gui::Image* background = Creator::CreateImage();
    Node* root = background->GetNode();
    root->Name("InfoItem");
    background->SetType(Gui::Image::Type::Sliced);
    background->Color(Creator::DarkColor);
    StretchHorizontal(RectOf(background));

    Gui::Button* title = Creator::CreateButton();
    title->GetNode()->Name("Button");
    ConsoleView::SetColor(title->GetNode(), Creator::ShowyColor);
    RectTransform* titleRect = RectOf(title);
    titleRect->SetParent(root, false);
    StretchHorizontal(titleRect);
    // Must follow StretchHorizontal(), which zeroes the offsets; the lower edge at -36 makes the
    // bar 36 high.
    titleRect->OffsetMin({0, -36});
    if (Gui::Text* label = LabelOf(title->GetNode())) {
        label->Color(Creator::TextColor);
        label->Alignment(Gui::TextAnchor::MiddleCenter);
        label->SetFontStyle(Gui::FontStyle::Bold);
        label->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
        label->RaycastTarget(false);
    }

    Gui::Text* text = Creator::CreateText();
    // The row holds a second node of this name, the label under "Button", so reach that one
    // through the title's node.
    text->GetNode()->Name("Text");
    text->Color(Creator::TextColor);
    text->Alignment(Gui::TextAnchor::UpperLeft);
    text->HorizontalOverflow(Gui::HorizontalWrapMode::Wrap);
    text->VerticalOverflow(Gui::VerticalWrapMode::Truncate);
    RectTransform* textRect = RectOf(text);
    textRect->SetParent(root, false);
    textRect->Pivot({0, 1});
    textRect->AnchorMin({0, 0});
    textRect->AnchorMax({1, 1});
    textRect->OffsetMin({5, 0});
    // Starts 42 units down, 6 below the title bar. A row of 200 by 142 leaves 190 by 100 for the
    // text, and lines beyond that are cut by Truncate.
    textRect->OffsetMax({-5, -42});

    CreateCopyButton(root, "Copy Text");
    return root;
}

}  // namespace Core::Log
