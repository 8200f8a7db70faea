/*
 * Keeps a scene's roots as an ordered list of shared owners, found by address.
 */
#include "engine/scene.hpp"

#include <algorithm>

#include "engine/node.hpp"

namespace Engine {

void Scene::AddRoot(std::shared_ptr<Node> node, int index) {
    // Any index out of range appends, including the default -1; with 3 roots, index 3 also lands
    // last, through the insert.
    if (index < 0 || index > static_cast<int>(roots_.size())) {
        roots_.push_back(std::move(node));
    } else {
        roots_.insert(roots_.begin() + index, std::move(node));
    }
}

std::shared_ptr<Node> Scene::RemoveRoot(const Node* node) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == node; });
    if (it == roots_.end()) return nullptr;
    // Ownership passes to the caller, so removal alone does not free the node.
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

int Scene::RootIndex(const Node* node) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (roots_[i].get() == node) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Engine
