#pragma once

#include <string>

#include "core/node_pool_provider.hpp"
#include "engine/node.hpp"
#include "gui/rect_transform.hpp"
#include "gui/selectable.hpp"

namespace Core::Log {

// Builds the console's list rows on request for the lists' node pools: "LogItem" (the log list),
// "SuggestItem" (the suggestion list) and "InfoItem" (the device list); any other path yields
// nothing. Each list gets its own provider. Row anatomy:
//   LogItem:     a button (stretched along the top edge) with its label "Text", "IconImage" (32 x 32,
//                top-left), "CountImage" (a 42 x 26 badge, top-right, with a centred label) and
//                "CopyButton" ("Copy Log").
//   SuggestItem: a button anchored top-left (sized by the list) with its bold label "Text".
//   InfoItem:    a dark image (stretched along the top edge) with "Button" (the 36-unit title bar),
//                "Text" (the section's lines) and "CopyButton" ("Copy Text").
class WidgetProvider : public INodeProvider {
  public:
    Engine::Node* Load(const std::string& path) override;
    void UnLoad(Engine::Node* node) override;

    // Pivot (0, 1), anchors (0, 1)-(1, 1), both offsets zero: the parent's width, height from the
    // size delta.
    static void StretchHorizontal(Gui::RectTransform* transform);
    static Gui::Button* CreateCopyButton(Engine::Node* parent, const std::string& title);

    static Engine::Node* CreateLogItem();
    static Engine::Node* CreateSuggestItem();
    static Engine::Node* CreateInfoItem();
};

}  // namespace Core::Log
