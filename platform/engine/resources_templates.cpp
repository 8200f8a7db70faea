/*
 * Keeps a process-wide table that maps resource paths to live nodes, so a node registered once can
 * be found by path later. Registered nodes move under a single inactive holder node, created on
 * first need and kept across scene loads.
 */
#include <string>
#include <unordered_map>

#include "engine/node.hpp"
#include "engine/resources.hpp"

namespace Engine {

namespace {

// Handles go empty when their engine run ends, so an entry from an earlier run counts as absent.
struct TemplateRegistry {
    std::unordered_map<std::string, Handle<Node>> templates;
    Handle<Node> holder;
};

TemplateRegistry& Registry() {
    static TemplateRegistry registry;
    return registry;
}

Node* Holder() {
    auto& registry = Registry();
    if (Node* holder = registry.holder.Get()) return holder;
    Node* holder = Node::Create("ResourceTemplates");
    holder->SetActive(false);
    holder->SetHideFlags(HideInHierarchy);
    holder->DontDestroyOnLoad();
    registry.holder = holder;
    return holder;
}

}  // namespace

bool Resources::RegisterTemplate(std::string_view path, Node* node) {
    if (path.empty() || !node || node->IsDestroyed()) return false;
    auto& slot = Registry().templates[std::string(path)];
    // A live node keeps its path and the newcomer is refused. An empty handle, new or left by a
    // destroyed node, is filled below.
    if (slot) return false;
    node->SetParent(Holder(), false);
    slot = node;
    return true;
}

Node* Resources::LoadTemplate(std::string_view path) {
    if (path.empty()) return nullptr;
    auto& templates = Registry().templates;
    auto it = templates.find(std::string(path));
    return it == templates.end() ? nullptr : it->second.Get();
}

}  // namespace Engine
