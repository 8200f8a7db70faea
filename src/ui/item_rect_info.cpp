/*
 * Folds the index, position and size into one hash, multiplying between steps so that swapping two
 * fields changes the mix.
 */
#include "ui/item_rect_info.hpp"

#include <functional>

namespace Core::UI {

namespace {
std::size_t HashVector(Engine::Vector2 v) noexcept {
    std::size_t hx = std::hash<float>()(v.x), hy = std::hash<float>()(v.y);
    // Without the shift, equal coordinates would cancel to zero.
    return hx ^ (hy << 2);
}
}  // namespace

std::size_t ItemRectInfo::Hash() const noexcept {
    std::size_t h = static_cast<std::size_t>(index) * 397;
    h = (h ^ HashVector(position)) * 397;
    return h ^ HashVector(size);
}

}  // namespace Core::UI
