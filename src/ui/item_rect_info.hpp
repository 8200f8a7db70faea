#pragma once

#include <cstddef>
#include <functional>

#include "base/value_types.hpp"

namespace Core::UI {

// One item of a scroll list: its index, its top-left corner in content space (x right, y up, so y is
// zero or negative) and its size.
struct ItemRectInfo {
    int index = 0;
    Engine::Vector2 position;
    Engine::Vector2 size;

    ItemRectInfo() = default;
    ItemRectInfo(int index_, Engine::Vector2 position_, Engine::Vector2 size_)
        : index(index_), position(position_), size(size_) {}

    float xMin() const noexcept { return position.x; }
    float xMax() const noexcept { return position.x + size.x; }
    float yMax() const noexcept { return position.y; }
    float yMin() const noexcept { return position.y - size.y; }

    bool operator==(const ItemRectInfo&) const = default;
    std::size_t Hash() const noexcept;
};

}  // namespace Core::UI

template <>
struct std::hash<Core::UI::ItemRectInfo> {
    std::size_t operator()(const Core::UI::ItemRectInfo& info) const noexcept { return info.Hash(); }
};
