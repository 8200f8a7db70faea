#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value_types.hpp"
#include "engine/component.hpp"
#include "engine/component_cast.hpp"
#include "engine/object.hpp"

namespace Engine {

class Scene;

enum HideFlags : int { HideFlagsNone = 0, HideInHierarchy = 1, HideInInspector = 2, DontSave = 52 };

// A scene node: a named place in the hierarchy with a transform and components. The node is its own
// transform (local position, rotation and scale relative to its parent).
class Node final : public Object {
  public:
    // A new active root node in the active scene, or a child of `parent`.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A deep copy of `original` with its children and copyable components, as a child of `parent` (or a
    // root of the active scene). The copy keeps the original's name.
    static Node* Instantiate(const Node& original, Node* parent = nullptr);
    // The first active node with this name in any loaded scene; a "a/b" path walks down from a root.
    static Node* Find(std::string_view name);
    // Nodes that exist now (destroyed ones count until the end of the frame reclaims them).
    static std::size_t LiveCount() noexcept;
    ~Node() override;

    // Hierarchy.
    Node* Parent() const noexcept { return parent_; }
    void SetParent(Node* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const noexcept { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    // A direct child by name, or a descendant by "a/b" path.
    Node* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const Node* ancestor) const;
    Node* Root();
    Scene* GetScene() const noexcept { return scene_; }
    // "Root/Parent/Name", for messages.
    std::string HierarchyPath() const;

    // Activity.
    bool ActiveSelf() const noexcept { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int Layer() const noexcept { return layer_; }
    void Layer(int layer) { layer_ = layer; }
    int GetHideFlags() const noexcept { return hideFlags_; }
    void SetHideFlags(int flags) { hideFlags_ = flags; }
    // Marks this root node (or the root above it) to survive scene loads.
    void DontDestroyOnLoad();
    bool KeepAcrossSceneLoads() const;

    // Transform.
    Vector3 LocalPosition() const noexcept { return localPosition_; }
    void LocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const noexcept { return localRotation_; }
    void LocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void LocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
    Vector3 LocalScale() const noexcept { return localScale_; }
    void LocalScale(Vector3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        MarkLayoutStale();
    }
    Vector3 Position() const;
    void Position(Vector3 world);
    Quaternion Rotation() const;
    void Rotation(Quaternion world);
    Vector3 LossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        }
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const noexcept { return components_; }

    // A one-entry lookup cache for the component that a subsystem looks up on every frame (the UI
    // toolkit's rectangle), set by that subsystem and cleared here when the component leaves the node.
    Component* CachedComponent() const noexcept { return cachedComponent_; }
    void CachedComponent(Component* component) const noexcept { cachedComponent_ = component; }

    // Whether something a layout of this subtree reads may have changed since a layout pass last cleared
    // the flag: set on the node and all its ancestors when its local scale, parent, children, sibling
    // order, activity or components change, and by a subsystem for its own values (MarkLayoutStale).
    // A node that is not stale has no stale descendant, so a pass can skip the whole subtree. New nodes
    // start stale.
    bool LayoutStale() const noexcept { return layoutStale_; }
    void MarkLayoutStale() noexcept {
        layoutStale_ = true;
        for (Node* n = parent_; n && !n->layoutStale_; n = n->parent_)
            n->layoutStale_ = true;
    }
    // Called by a layout pass once it has refreshed the whole subtree.
    void ClearLayoutStale() const noexcept { layoutStale_ = false; }

    // Adds an already created component: runs its Awake (which may throw), then OnEnable when active.
    void Attach(std::shared_ptr<Component> component);

  protected:
    void DestroyNow() override;

  private:
    friend class Scene;
    friend class Component;
    friend class Runtime;

    explicit Node(std::string name);
    static std::shared_ptr<Node> Make(std::string name);
    void DetachFromOwner(std::shared_ptr<Node>& out);
    void AttachTo(Node* parent, Scene* scene, std::shared_ptr<Node> self);
    void SetSceneRecursive(Scene* scene);
    // Works out activeInHierarchy_ again for this node and its subtree, after its own flag or its
    // parent changed.
    void RefreshActiveInHierarchy();
    void NotifyActivation(bool becameActive);
    void RemoveComponent(Component* component, std::shared_ptr<Component>& out);
    std::shared_ptr<Node> CloneTree() const;

    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    mutable Component* cachedComponent_ = nullptr;
    mutable bool layoutStale_ = true;
    bool activeSelf_ = true;
    // Own flag and every ancestor's; kept current so that per-frame checks do not walk to the root.
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    int hideFlags_ = HideFlagsNone;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
};

template <typename T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

// Names of the engine's layers; NameToLayer of an unknown name is -1.
struct Layers {
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

}  // namespace Engine
