#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/node.hpp"

namespace Core {

// Small scene-node operations. A node is its own transform in this engine, so the transform and node
// forms of an operation are one. Every operation does nothing for a missing or destroyed node.
class NodeUtil {
  public:
    static void SetActive(Engine::Node* node, bool active);
    // Local scale (1, 1, 1) when active, else (0, 0, 0); a hidden-by-scale node keeps running.
    static void SetActiveScale(Engine::Node* node, bool active);
    static void SetScale(Engine::Node* node, float size);
    // Re-parents keeping the world position, then with `resetLocation` zeroes the local position and
    // rotation and sets the local scale to one. Nothing happens when `parent` already is the parent.
    static void SetParent(Engine::Node* node, Engine::Node* parent, bool resetLocation);
    // Sets the layer named `layerName` on the node and every descendant, inactive ones included, unless
    // the node already has it. An unknown layer name changes nothing and logs a warning.
    static void SetLayer(Engine::Node* node, std::string_view layerName);
    // The component of exactly `type` on the active node found by name, or nullptr.
    static Engine::Component* GetComponent(std::string_view nodeName, const std::type_info* type);
    template <typename T>
    static T* GetComponent(std::string_view nodeName) {
        if (nodeName.empty()) return nullptr;
        Engine::Node* node = Engine::Node::Find(nodeName);
        return node ? node->GetComponent<T>() : nullptr;
    }
    static void SetLocalLocation(Engine::Node* node, Engine::Vector3 position, Engine::Vector3 angles);
    // World position, local Euler angles.
    static void SetLocation(Engine::Node* node, Engine::Vector3 position, Engine::Vector3 angles);

  private:
    static std::vector<Engine::Node*> childTrans;
};

}  // namespace Core
