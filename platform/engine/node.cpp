/*
 * Maintains the node tree, in which a parent's child list, or the scene for a root, holds the
 * owning pointer and the links upwards are raw. Moving a node to a new parent or scene goes
 * through DetachFromOwner, which hands the ownership out, and AttachTo, which passes it on and
 * brings the scene pointer, the cached activity and the layout flag up to date. World transforms
 * are not stored but worked out through the chain of parents. Component hooks run after these
 * updates, because they may call back into the tree.
 */
#include "engine/node.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/component_hooks.hpp"
#include "engine/runtime.hpp"
#include "engine/scene.hpp"

namespace Engine {

namespace {

// Divides per axis and gives 0 where the divisor is 0, so a node flattened on one axis does not
// spread infinities or NaN.
Vector3 DivideSafe(Vector3 v, Vector3 s) {
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// Empty parts are dropped, so "/a//b" gives {"a", "b"} and "/" gives nothing. The parts are views
// into path and must not outlive its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Searches depth first, the node before its children. An inactive node ends the search of its
// branch, because nothing below it can be active; the ancestors are not checked, so the search has
// to start at a root.
Node* FindActiveByName(Node& node, std::string_view name) {
    if (node.IsDestroyed() || !node.ActiveSelf()) return nullptr;
    if (node.Name() == name) return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Node* hit = FindActiveByName(*node.GetChild(i), name)) return hit;
    }
    return nullptr;
}

// Relaxed order is enough because this is only a count and no other data is published through it.
std::atomic<std::size_t> liveNodes{0};

}  // namespace

Node::Node(std::string name) : Object(std::move(name)) {
    liveNodes.fetch_add(1, std::memory_order_relaxed);
}

Node::~Node() {
    liveNodes.fetch_sub(1, std::memory_order_relaxed);
}

std::string Node::HierarchyPath() const {
    std::string path = Name();
    for (const Node* p = parent_; p; p = p->parent_)
        path = p->Name() + "/" + path;
    return path;
}

std::size_t Node::LiveCount() noexcept {
    return liveNodes.load(std::memory_order_relaxed);
}

std::shared_ptr<Node> Node::Make(std::string name) {
    return std::shared_ptr<Node>(new Node(std::move(name)));
}

Node* Node::Create(std::string name, Node* parent) {
    Runtime& runtime = Runtime::Current();
    auto node = Make(std::move(name));
    // Taken before the owning pointer moves into the tree, which from then on keeps the node
    // alive.
    Node* raw = node.get();
    if (parent && !parent->IsDestroyed()) {
        raw->AttachTo(parent, parent->scene_, std::move(node));
    } else {
        raw->AttachTo(nullptr, &runtime.ActiveScene(), std::move(node));
    }
    return raw;
}

// Makes self the last child of parent, or a root of scene when parent is null. With a parent, the
// scene argument is ignored in favour of the parent's. No activation hooks run here; SetParent
// compares the activity before and after and sends them itself.
void Node::AttachTo(Node* parent, Scene* scene, std::shared_ptr<Node> self) {
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene->AddRoot(std::move(self));
    }
    SetSceneRecursive(parent ? parent->scene_ : scene);
    // Needs parent_ to be set already, as the result is derived from the parent's cached flag.
    RefreshActiveInHierarchy();
    MarkLayoutStale();
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_)
        child->SetSceneRecursive(scene);
}

// Gives the owning pointer to the caller through out; without it, erasing the list entry could
// destroy the node while its own method is running. When nothing was found in a parent's list, out
// is left as it was.
void Node::DetachFromOwner(std::shared_ptr<Node>& out) {
    if (parent_) {
        // Must come before parent_ is cleared, since the old parent is what has lost a child.
        parent_->MarkLayoutStale();
        auto& siblings = parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        if (it != siblings.end()) {
            out = std::move(*it);
            siblings.erase(it);
        }
        parent_ = nullptr;
    } else if (scene_) {
        out = scene_->RemoveRoot(this);
    }
}

Node* Node::GetChild(std::size_t index) const {
    if (index >= children_.size()) {
        throw ArgumentOutOfRangeException(
            "index", "Transform child out of bounds: index " + std::to_string(index) + " of the " +
                         std::to_string(children_.size()) + " children of '" + Name() + "'");
    }
    return children_[index].get();
}

// Takes the first living child with a matching name at each level and does not go back: if two
// children are called "a" and only the second has a "b", "a/b" gives null. Inactive nodes are
// found too.
Node* Node::FindChild(std::string_view path) const {
    const Node* current = this;
    for (auto part : SplitPath(path)) {
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (!child->IsDestroyed() && child->Name() == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // A path without any parts leaves current at this node, which counts as not found.
    return current == this ? nullptr : const_cast<Node*>(current);
}

// Looks through the active scene first and then the others, so a name present in several scenes
// resolves to the active one.
Node* Node::Find(std::string_view name) {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime || name.empty()) return nullptr;
    auto parts = SplitPath(name);
    if (parts.empty()) return nullptr;
    auto search = [&](Scene& scene) -> Node* {
        for (const auto& root : scene.RootNodes()) {
            // A leading slash or more than one part ties the first part to a root's name. "/Enemy"
            // matches only a root, while "Enemy" may match at any depth.
            if (parts.size() > 1 || name.front() == '/') {
                if (root->IsDestroyed() || root->Name() != parts.front()) continue;
                Node* hit = root.get();
                for (std::size_t i = 1; hit && i < parts.size(); ++i)
                    hit = hit->FindChild(parts[i]);
                // The steps above ignore activity, so the final node is checked here; a miss moves
                // on to the next root, which may have the same name.
                if (hit && hit->ActiveInHierarchy()) return hit;
            } else if (Node* hit = FindActiveByName(*root, parts.front())) {
                return hit;
            }
        }
        return nullptr;
    };
    if (Node* hit = search(runtime->ActiveScene())) return hit;
    for (const auto& scene : runtime->Scenes()) {
        if (scene.get() == &runtime->ActiveScene()) continue;
        if (Node* hit = search(*scene)) return hit;
    }
    return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (IsDestroyed() || parent == parent_) return;
    // A cycle would cut the subtree off from its scene and make the walks up to the root endless.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        throw ArgumentException("parent", "A node cannot become a child of itself or of its descendants.");
    }
    // A destroyed parent counts as none, so the node becomes a root of its own scene.
    if (parent && parent->IsDestroyed()) parent = nullptr;
    bool wasActive = ActiveInHierarchy();
    // The world values have to be read while the old parent is still linked, because they are
    // computed through it.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    Scene* scene = scene_;
    std::shared_ptr<Node> self;
    DetachFromOwner(self);
    if (!self) return;
    AttachTo(parent, parent ? parent->scene_ : scene, std::move(self));

    if (worldPositionStays) {
        Position(worldPosition);
        Rotation(worldRotation);
        // A world scale of 6 under a parent scaled by 2 gives a local scale of 3. LossyScale
        // multiplies per axis only, so this does not account for shear from rotated, unevenly
        // scaled parents.
        localScale_ = parent ? DivideSafe(worldScale, parent->LossyScale()) : worldScale;
    }
    if (wasActive != ActiveInHierarchy()) NotifyActivation(!wasActive);
}

int Node::SiblingIndex() const {
    if (parent_) {
        const auto& siblings = parent_->children_;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == this) return static_cast<int>(i);
        }
        return -1;
    }
    return scene_ ? scene_->RootIndex(this) : -1;
}

// The index applies to the list after this node has been taken out: moving A to 2 in [A, B, C]
// first leaves [B, C] and then gives [B, C, A].
void Node::SetSiblingIndex(int index) {
    std::shared_ptr<Node> self;
    Node* parent = parent_;
    Scene* scene = scene_;
    DetachFromOwner(self);
    if (!self) return;
    parent_ = parent;
    if (parent) {
        auto& siblings = parent->children_;
        // A negative or too large index means the end, which SetAsLastSibling relies on by passing
        // -1.
        if (index < 0 || index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
        siblings.insert(siblings.begin() + index, std::move(self));
    } else {
        scene->AddRoot(std::move(self), index);
    }
    MarkLayoutStale();
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

bool Node::ActiveInHierarchy() const {
    // Destruction marks the node but leaves the cached flag alone, so both are tested.
    return activeInHierarchy_ && !IsDestroyed();
}

void Node::RefreshActiveInHierarchy() {
    // The node is settled before its children, because each child reads its parent's cached flag.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (auto& child : children_)
        child->RefreshActiveInHierarchy();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    bool before = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    MarkLayoutStale();
    // Under an inactive parent only the node's own flag changes, so no hooks run until the parent
    // becomes active.
    if (before != ActiveInHierarchy()) NotifyActivation(!before);
}

void Node::NotifyActivation(bool becameActive) {
    // Components of this node, then the subtree; SyncEnabled checks each component's own state.
    auto components = components_;
    for (auto& c : components) {
        if (!c->IsDestroyed()) ComponentHooks::SyncEnabled(*c);
    }
    auto children = children_;
    for (auto& child : children) {
        // A child switched off by its own flag was inactive before and still is, so its whole
        // branch is skipped.
        if (child->activeSelf_ && !child->IsDestroyed()) child->NotifyActivation(becameActive);
    }
}

void Node::DontDestroyOnLoad() {
    // The entire tree moves, not just this node, because a child shares the scene of its root.
    Node* root = Root();
    Runtime& runtime = Runtime::Current();
    Scene& keep = runtime.KeepAcrossLoadsScene();
    if (root->scene_ == &keep || root->IsDestroyed()) return;
    std::shared_ptr<Node> self;
    root->DetachFromOwner(self);
    if (self) root->AttachTo(nullptr, &keep, std::move(self));
}

bool Node::KeepAcrossSceneLoads() const {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime && scene_ == &runtime->KeepAcrossLoadsScene();
}

Vector3 Node::Position() const {
    // TransformPoint calls the parent's Position in turn, so the cost grows with the depth of the
    // node.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Node::Position(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Node::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Node::Rotation(Quaternion world) {
    // Solves world = parent * local for local; the inverse has to stand on the left because
    // quaternion products do not commute.
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
}

Vector3 Node::LossyScale() const {
    return parent_ ? parent_->LossyScale().Scale(localScale_) : localScale_;
}

Vector3 Node::TransformPoint(Vector3 local) const {
    // Scales, then rotates, then moves. For a node at (10, 0, 0) with scale 2 and no rotation, (1,
    // 0, 0) becomes (12, 0, 0).
    return Position() + Rotation() * LossyScale().Scale(local);
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order: (12 - 10) / 2 = 1. On an axis with scale 0 the
    // original value is lost and the result is 0.
    return DivideSafe(Rotation().Inverse() * (world - Position()), LossyScale());
}

void Node::Attach(std::shared_ptr<Component> component) {
    if (IsDestroyed()) throw InvalidOperationException("Cannot add a component to a destroyed node.");
    Component* raw = component.get();
    // The node link and the list entry are set before Awake, so that the hook can already reach
    // its node and sibling components.
    raw->node_ = this;
    components_.push_back(std::move(component));
    MarkLayoutStale();
    Runtime::Current().Register(raw);
    ComponentHooks::Awake(*raw);
    // Awake may have destroyed the component, which then must not be enabled.
    if (!raw->IsDestroyed()) ComponentHooks::SyncEnabled(*raw);
}

void Node::RemoveComponent(Component* component, std::shared_ptr<Component>& out) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // The cache is a raw pointer and would dangle once the component is freed.
    if (cachedComponent_ == component) cachedComponent_ = nullptr;
    MarkLayoutStale();
    out = std::move(*it);
    components_.erase(it);
}

void Node::DestroyNow() {
    // Mark the whole subtree first, so that lookups made by destruction hooks no longer find it.
    std::vector<Node*> order;
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->IsDestroyed()) continue;
        n->MarkDestroyed();
        order.push_back(n);
        // Pushed in reverse so that the stack pops them in child order: a root with children A and
        // B is listed as root, A, A's subtree, B.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    // Holds the detached subtree, so the raw pointers in order stay valid while the destruction
    // hooks run.
    std::shared_ptr<Node> keep;
    DetachFromOwner(keep);
    for (Node* n : order) {
        auto components = n->components_;
        for (auto& c : components) {
            if (!c->IsDestroyed()) ComponentHooks::Destroy(*c);
        }
    }
    // Ownership passes to the runtime instead of ending here, so the nodes are not freed while
    // callers further up may still be using them.
    if (keep) Runtime::Current().Bury(std::move(keep));
}

// Works in stages: copy the nodes, clone the components, remap references, wake every copy, then
// enable. Each stage finishes for the whole tree before the next begins, so a hook does not meet a
// half-built copy.
Node* Node::Instantiate(const Node& original, Node* parent) {
    Runtime& runtime = Runtime::Current();
    CloneMap map;
    std::vector<std::pair<const Node*, Node*>> pairs;

    // First the node tree, so that component hooks see a complete copy.
    auto copyNode = [&](auto& self, const Node& src, Node* dstParent, Scene* scene) -> Node* {
        auto node = Make(src.Name());
        Node* dst = node.get();
        dst->activeSelf_ = src.activeSelf_;
        dst->layer_ = src.layer_;
        dst->hideFlags_ = src.hideFlags_;
        dst->localPosition_ = src.localPosition_;
        dst->localRotation_ = src.localRotation_;
        dst->localScale_ = src.localScale_;
        dst->AttachTo(dstParent, scene, std::move(node));
        map.copies[&src] = dst;
        pairs.emplace_back(&src, dst);
        for (const auto& child : src.children_) {
            if (!child->IsDestroyed()) self(self, *child, dst, scene);
        }
        return dst;
    };
    Scene* scene = parent && !parent->IsDestroyed() ? parent->scene_ : &runtime.ActiveScene();
    Node* root = copyNode(copyNode, original, parent && !parent->IsDestroyed() ? parent : nullptr, scene);

    std::vector<Component*> copies;
    for (auto& [src, dst] : pairs) {
        for (const auto& c : src->components_) {
            if (c->IsDestroyed()) continue;
            auto copy = c->Clone();
            // A null clone means the component is not copyable, and the copy goes without it.
            if (!copy) continue;
            map.copies[c.get()] = copy.get();
            copy->node_ = dst;
            copies.push_back(copy.get());
            dst->components_.push_back(std::move(copy));
        }
    }
    // Runs once the map holds all copies, because a reference may point to a node or component
    // copied later than its holder.
    for (Component* c : copies)
        c->RemapAfterClone(map);
    for (Component* c : copies) {
        runtime.Register(c);
        ComponentHooks::Awake(*c);
    }
    // A separate loop, so that Awake has run on all the copies before the first of them is
    // enabled.
    for (Component* c : copies) {
        if (!c->IsDestroyed()) ComponentHooks::SyncEnabled(*c);
    }
    return root;
}

namespace {
// The named layers; the other slots of the 32 are unnamed (null).
constexpr std::array<const char*, 32> kLayerNames = {"Default", "TransparentFX", "Ignore Raycast",
                                                     nullptr,   "Water",         "UI"};
}  // namespace

// The match is exact and case-sensitive: "UI" gives 5 and "ui" gives -1.
int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < kLayerNames.size(); ++i) {
        if (kLayerNames[i] && name == kLayerNames[i]) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    // Unnamed slots and numbers outside 0 to 31 both give an empty string, for example 3 and 40.
    if (layer < 0 || layer >= static_cast<int>(kLayerNames.size()) || !kLayerNames[layer]) return {};
    return kLayerNames[layer];
}

}  // namespace Engine
