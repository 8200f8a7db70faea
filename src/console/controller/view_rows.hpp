#pragma once

#include "base/value_types.hpp"
#include "engine/node.hpp"
#include "gui/rect_transform.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"

namespace Core::Log::Rows {

// Small helpers over the list-row templates of the console view.
inline Gui::Text* Label(Engine::Node* row, const char* path) {
    Engine::Node* node = row ? row->FindChild(path) : nullptr;
    return node ? node->GetComponent<Gui::Text>() : nullptr;
}

inline void Show(Engine::Node* row, const char* path, bool visible) {
    if (Engine::Node* node = row ? row->FindChild(path) : nullptr) node->SetActive(visible);
}

// The row's button (the row itself or its child at `path`) with one click handler: `onClick`.
template <typename F>
void OnClick(Engine::Node* row, const char* path, F onClick) {
    Engine::Node* node = path ? (row ? row->FindChild(path) : nullptr) : row;
    Gui::Button* button = node ? node->GetComponent<Gui::Button>() : nullptr;
    if (!button) return;
    button->onClick.Clear();
    button->onClick.Add(std::move(onClick));
}

// Sets the row's height keeping its anchors; returns its size.
inline Engine::Vector2 SetHeight(Engine::Node* row, float height) {
    auto* rect = Gui::FindRectTransform(row);
    if (!rect) return {};
    rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, height);
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}

}  // namespace Core::Log::Rows
