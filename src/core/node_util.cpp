#include "core/node_util.hpp"

#include <fmt/format.h>

#include "base/log.hpp"

namespace Core {

namespace {

bool Usable(const Engine::Node* node) {
    return node && !node->IsDestroyed();
}

// The engine's vector equality: a squared distance below 1e-10.
bool NearlyEqual(Engine::Vector3 a, Engine::Vector3 b) {
    Engine::Vector3 d = a - b;
    // Vectors 0.000005 apart on one axis give 2.5e-11 and count as equal; 0.00002 apart gives
    // 4e-10 and does not.
    return Engine::Vector3::Dot(d, d) < 1e-10f;
}

void SetScaleIfDifferent(Engine::Node* node, Engine::Vector3 scale) {
    if (!NearlyEqual(node->LocalScale(), scale)) node->LocalScale(scale);
}

// Goes depth first, adding each child before that child's own children. A destroyed child is left
// out together with everything below it.
void CollectDescendants(Engine::Node* node, std::vector<Engine::Node*>& out) {
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Engine::Node* child = node->GetChild(i);
        if (child->IsDestroyed()) continue;
        out.push_back(child);
        CollectDescendants(child, out);
    }
}

}  // namespace

std::vector<Engine::Node*> NodeUtil::childTrans;

void NodeUtil::SetActive(Engine::Node* node, bool active) {
    if (Usable(node) && node->ActiveSelf() != active) node->SetActive(active);
}

void NodeUtil::SetActiveScale(Engine::Node* node, bool active) {
    if (Usable(node)) SetScaleIfDifferent(node, active ? Engine::Vector3::One() : Engine::Vector3::Zero());
}

void NodeUtil::SetScale(Engine::Node* node, float size) {
    if (Usable(node)) SetScaleIfDifferent(node, Engine::Vector3(size, size, size));
}

void NodeUtil::SetParent(Engine::Node* node, Engine::Node* parent, bool resetLocation) {
    if (!Usable(node) || !Usable(parent) || node->Parent() == parent) return;
    node->SetParent(parent, true);
    if (resetLocation) {
        node->LocalPosition(Engine::Vector3::Zero());
        node->LocalRotation(Engine::Quaternion::Identity());
        node->LocalScale(Engine::Vector3::One());
    }
}

void NodeUtil::SetLayer(Engine::Node* node, std::string_view layerName) {
    if (!Usable(node)) return;
    int layer = Engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        Engine::Log::Warning(fmt::format("NodeUtil.SetLayer: no layer named \"{}\"", layerName));
        return;
    }
    // Only the top node is compared: if it already matches, descendants on other layers keep
    // theirs.
    if (node->Layer() == layer) return;
    childTrans.clear();
    // CollectDescendants does not add the node it starts from, so that node goes in here.
    childTrans.push_back(node);
    CollectDescendants(node, childTrans);
    for (Engine::Node* n : childTrans)
        n->Layer(layer);
    // Leaves no node pointers in the static list between calls, where they could outlive their
    // nodes.
    childTrans.clear();
}

Engine::Component* NodeUtil::GetComponent(std::string_view nodeName, const std::type_info* type) {
    if (nodeName.empty() || !type) return nullptr;
    Engine::Node* node = Engine::Node::Find(nodeName);
    if (!node) return nullptr;
    for (const auto& c : node->Components()) {
        // typeid on the dereferenced component gives its dynamic type, so a component of a class
        // derived from the requested one does not match.
        if (!c->IsDestroyed() && typeid(*c) == *type) return c.get();
    }
    return nullptr;
}

void NodeUtil::SetLocalLocation(Engine::Node* node, Engine::Vector3 position, Engine::Vector3 angles) {
    if (!Usable(node)) return;
    node->LocalPosition(position);
    node->LocalEulerAngles(angles);
}

void NodeUtil::SetLocation(Engine::Node* node, Engine::Vector3 position, Engine::Vector3 angles) {
    if (!Usable(node)) return;
    node->Position(position);
    node->LocalEulerAngles(angles);
}

}  // namespace Core
