#pragma once

#include <memory>

#include "engine/node.hpp"
#include "gui/sprite.hpp"

namespace Gui {

// Builds the standard controls as node trees on the "UI" layer, with their sprites taken from a
// sprite set. Each returns the control's root node (no parent; give it one with RectTransform::SetParent).
//   Text:        a 160 x 30 label "New Text".
//   Image:       a 100 x 100 image.
//   Button:      a 160 x 30 sliced image with a Button, and a stretched child label "Text" ("Button").
//   InputField:  a 160 x 30 sliced image with an InputField, children "Placeholder" ("Enter text...")
//                and "Text", inset 10 at the sides.
//   ScrollView:  a 200 x 200 sliced background with a ScrollRect; children "Viewport" (a Mask with its
//                image) holding "Content" (top-anchored, 300 high), "Scrollbar Horizontal" and
//                "Scrollbar Vertical", each with "Sliding Area" / "Handle"; the bars hide when the
//                content fits and the viewport then takes their room.
//   Scrollbar:   a 160 x 20 horizontal scrollbar with "Sliding Area" / "Handle".
struct DefaultControls {
    struct Resources {
        std::shared_ptr<Sprite> standard;
        std::shared_ptr<Sprite> background;
        std::shared_ptr<Sprite> inputField;
        std::shared_ptr<Sprite> knob;
        std::shared_ptr<Sprite> checkmark;
        std::shared_ptr<Sprite> dropdown;
        std::shared_ptr<Sprite> mask;
    };

    static Engine::Node* CreateText(const Resources& resources);
    static Engine::Node* CreateImage(const Resources& resources);
    static Engine::Node* CreateButton(const Resources& resources);
    static Engine::Node* CreateInputField(const Resources& resources);
    static Engine::Node* CreateScrollView(const Resources& resources);
    static Engine::Node* CreateScrollbar(const Resources& resources);
};

}  // namespace Gui
