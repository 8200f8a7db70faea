/*
 * Turns JSON into live nodes in two stages. Parsing checks the input and fills plain descriptions
 * without touching a scene; building then creates the nodes and attaches their components. Both
 * stages consult one registry of factories by type name, so a type must be registered before a
 * tree that uses it is built, or already before parsing if unknown types are to be refused there.
 */
#include "engine/node_tree.hpp"

#include <map>
#include <stdexcept>

#include "engine/component.hpp"
#include "engine/node.hpp"

namespace Engine {

namespace {

// A static inside a function is made on first use, so registering works even from the static
// initialisers of other files, whatever their order.
std::map<std::string, ComponentTypes::Factory>& Registry() {
    static std::map<std::string, ComponentTypes::Factory> registry;
    return registry;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("node '" + where + "': " + what);
}

// Whole numbers are accepted too and converted to float; `where` and `key` only serve the error
// message.
Vector3 ReadVector(const nlohmann::json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        Fail(where, std::string("\"") + key + "\" must be an array of three numbers");
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The name is read ahead of the other keys because the path in later messages needs it: a child
// "Gun" of "Enemy" is reported as "Enemy/Gun", and a child without a usable name as "Enemy/?".
// Without `requireKnown`, an unknown component type passes here and fails in BuildNodeTree.
NodeDesc Parse(const nlohmann::json& json, const std::string& parentPath, bool requireKnown) {
    if (!json.is_object())
        Fail(parentPath.empty() ? "(root)" : parentPath + "/?", "a node must be a JSON object");
    auto name = json.find("name");
    if (name == json.end() || !name->is_string()) {
        Fail(parentPath.empty() ? "(root)" : parentPath + "/?", "\"name\" must be a string");
    }
    NodeDesc desc;
    desc.name = name->get<std::string>();
    const std::string where = parentPath.empty() ? desc.name : parentPath + "/" + desc.name;
    for (const auto& [key, value] : json.items()) {
        if (key == "name") continue;
        if (key == "active") {
            if (!value.is_boolean()) Fail(where, "\"active\" must be true or false");
            desc.active = value.get<bool>();
        } else if (key == "layer") {
            // A number or a name will do, so 5 and "UI" mean the same layer. An unnamed slot such
            // as 3 can be given by number only.
            if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32) {
                desc.layer = value.get<int>();
            } else if (value.is_string() && Layers::NameToLayer(value.get<std::string>()) >= 0) {
                desc.layer = Layers::NameToLayer(value.get<std::string>());
            } else {
                Fail(where, "\"layer\" must be a layer number 0-31 or a known layer name");
            }
        } else if (key == "position") {
            desc.position = ReadVector(value, where, "position");
        } else if (key == "rotation") {
            desc.rotation = ReadVector(value, where, "rotation");
        } else if (key == "scale") {
            desc.scale = ReadVector(value, where, "scale");
        } else if (key == "components") {
            if (!value.is_array()) Fail(where, "\"components\" must be an array");
            for (const auto& c : value) {
                auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    Fail(where, "each component must be an object with a string \"type\"");
                }
                // Copies the whole object and then drops "type", so the factory gets just the
                // properties and the caller's JSON stays unchanged.
                NodeDesc::ComponentDesc cd{type->get<std::string>(), c};
                cd.properties.erase("type");
                if (requireKnown && !ComponentTypes::IsRegistered(cd.type)) {
                    Fail(where, "unknown component type '" + cd.type + "'");
                }
                desc.components.push_back(std::move(cd));
            }
        } else if (key == "children") {
            if (!value.is_array()) Fail(where, "\"children\" must be an array");
            for (const auto& child : value)
                desc.children.push_back(Parse(child, where, requireKnown));
        } else {
            Fail(where, "unknown key \"" + key + "\"");
        }
    }
    return desc;
}

// Records each node with its description, parents first, so that components can be added in that
// order later. The records point into `desc`, which must stay in place until then.
Node* BuildNodes(const NodeDesc& desc, Node* parent, std::vector<std::pair<const NodeDesc*, Node*>>& built) {
    Node* node = Node::Create(desc.name, parent);
    // No component is attached yet, so switching the node off reaches no hooks, and a later Attach
    // sees the final activity.
    node->SetActive(desc.active);
    node->Layer(desc.layer);
    node->LocalPosition(desc.position);
    node->LocalEulerAngles(desc.rotation);
    node->LocalScale(desc.scale);
    built.emplace_back(&desc, node);
    for (const auto& child : desc.children)
        BuildNodes(child, node, built);
    return node;
}

}  // namespace

void ComponentTypes::Register(const std::string& name, Factory factory) {
    // emplace keeps an existing entry, so a second factory under the same name is dropped without
    // an error.
    Registry().emplace(name, std::move(factory));
}

bool ComponentTypes::IsRegistered(const std::string& name) {
    return Registry().count(name) != 0;
}

// The result points into the map, where entries keep their address when others are added.
const ComponentTypes::Factory* ComponentTypes::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

NodeDesc ParseNodeTree(const nlohmann::json& json, bool requireKnownComponents) {
    return Parse(json, {}, requireKnownComponents);
}

// An object without "roots" gives an empty list, while any other key throws.
std::vector<NodeDesc> ParseSceneRoots(const nlohmann::json& json, bool requireKnownComponents) {
    if (!json.is_object()) throw std::runtime_error("a scene must be a JSON object with \"roots\"");
    std::vector<NodeDesc> roots;
    for (const auto& [key, value] : json.items()) {
        if (key != "roots") throw std::runtime_error("scene: unknown key \"" + key + "\"");
        if (!value.is_array()) throw std::runtime_error("scene: \"roots\" must be an array");
        for (const auto& root : value)
            roots.push_back(Parse(root, {}, requireKnownComponents));
    }
    return roots;
}

// All nodes exist before the first component is attached, so an Awake can reach the whole tree,
// but not the components that come later in the order.
Node* BuildNodeTree(const NodeDesc& desc, Node* parent) {
    std::vector<std::pair<const NodeDesc*, Node*>> built;
    Node* root = BuildNodes(desc, parent, built);
    for (auto& [d, node] : built) {
        for (const auto& c : d->components) {
            const ComponentTypes::Factory* factory = ComponentTypes::Find(c.type);
            // Reached when the tree was parsed without the check for known types.
            if (!factory)
                throw std::runtime_error("node '" + node->Name() + "': unknown component type '" + c.type +
                                         "'");
            auto component = (*factory)(c.properties);
            if (!component) {
                throw std::runtime_error("node '" + node->Name() + "': component '" + c.type +
                                         "' could not be made");
            }
            node->Attach(std::move(component));
        }
    }
    return root;
}

}  // namespace Engine
