#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/value_types.hpp"

namespace Engine {

class Component;
class Node;

// The component types that prefabs and scenes may name, each with a factory that builds one from the
// JSON object of its properties. The first registration of a name wins. Main thread only.
struct ComponentTypes {
    using Factory = std::function<std::shared_ptr<Component>(const nlohmann::json& properties)>;
    static void Register(const std::string& name, Factory factory);
    static bool IsRegistered(const std::string& name);
    static const Factory* Find(const std::string& name);
};

// A node tree as stored in prefab and scene files (JSON):
//   {"name": "Enemy", "active": true, "layer": 0 or "UI", "position": [x, y, z],
//    "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "Name", ...properties}], "children": [ ...nodes ]}
// Every key but "name" is optional. A scene file is {"roots": [ ...nodes ]}.
struct NodeDesc {
    struct ComponentDesc {
        std::string type;
        nlohmann::json properties;
    };
    std::string name;
    bool active = true;
    int layer = 0;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3::One();
    std::vector<ComponentDesc> components;
    std::vector<NodeDesc> children;
};

// Reads a node tree. Throws std::runtime_error naming the node path and the key for malformed input;
// with `requireKnownComponents`, also for component types that are not registered.
NodeDesc ParseNodeTree(const nlohmann::json& json, bool requireKnownComponents);
// The roots of a scene file.
std::vector<NodeDesc> ParseSceneRoots(const nlohmann::json& json, bool requireKnownComponents);

// Builds the nodes, then adds the components in tree order (each runs its Awake as it is added).
Node* BuildNodeTree(const NodeDesc& desc, Node* parent);

}  // namespace Engine
