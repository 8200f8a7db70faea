/*
 * Builds node trees from a prefab's description, leaving the template unchanged.
 */
#include "content/asset_types.hpp"

namespace Engine {

Node* Prefab::Instantiate(Node* parent) const {
    return BuildNodeTree(root_, parent);
}

}  // namespace Engine
