#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/log.hpp"
#include "content/resources.hpp"
#include "engine/node.hpp"
#include "engine/node_tree.hpp"

namespace Engine {

namespace {

// Handles go empty when their engine run ends, so an entry from an earlier run counts as absent.
struct TemplateRegistry {
    std::unordered_map<std::string, Handle<Node>> templates;
    Handle<Node> holder;
    std::unordered_set<std::string> unreadable;  // files reported in this run (the holder's lifetime)
};

TemplateRegistry& Registry() {
    static TemplateRegistry registry;
    return registry;
}

Node* Holder() {
    auto& registry = Registry();
    if (Node* holder = registry.holder.Get()) return holder;
    registry.unreadable.clear();  // a new engine run reports again
    Node* holder = Node::Create("ResourceTemplates");
    holder->SetActive(false);
    holder->SetHideFlags(HideInHierarchy);
    holder->DontDestroyOnLoad();
    registry.holder = holder;
    return holder;
}

// A ".prefab" file of the resources folder, built once under the holder.
Node* LoadTemplateFile(std::string_view path) {
    auto file = Resources::Find(path);
    if (!file || file->extension() != ".prefab") return nullptr;
    auto text = Resources::LoadText(path);
    if (!text) return nullptr;
    Node* holder = Holder();
    Node* node = nullptr;
    try {
        NodeDesc desc = ParseNodeTree(nlohmann::json::parse(*text), true);
        node = BuildNodeTree(desc, holder);
    } catch (const std::exception& e) {
        if (Registry().unreadable.insert(std::string(path)).second) {
            Log::Warning(
                fmt::format("Resources: node template {} cannot be read: {}", file->string(), e.what()));
        }
        return nullptr;
    }
    Registry().templates[std::string(path)] = node;
    return node;
}

}  // namespace

bool Resources::RegisterTemplate(std::string_view path, Node* node) {
    if (path.empty() || !node || node->IsDestroyed()) return false;
    auto& slot = Registry().templates[std::string(path)];
    if (slot) return false;
    node->SetParent(Holder(), false);
    slot = node;
    return true;
}

Node* Resources::LoadTemplate(std::string_view path) {
    if (path.empty()) return nullptr;
    auto& templates = Registry().templates;
    auto it = templates.find(std::string(path));
    if (it != templates.end() && it->second) return it->second.Get();
    return LoadTemplateFile(path);
}

}  // namespace Engine
