#pragma once

#include <string>

namespace Engine {
class Node;
}

namespace Core {

// Where a node pool's nodes come from and where the ones it no longer wants go.
class INodeProvider {
  public:
    virtual ~INodeProvider() = default;
    // A new node for the template path, or nullptr.
    virtual Engine::Node* Load(const std::string& path) = 0;
    // Destroys a node the pool gives up.
    virtual void UnLoad(Engine::Node* node) = 0;
};

}  // namespace Core
