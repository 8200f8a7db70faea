#pragma once

#include <memory>
#include <unordered_map>

#include "engine/object.hpp"

namespace Engine {

class Node;

// Original object -> its copy, for components that hold references into a copied node tree.
struct CloneMap {
    std::unordered_map<const Object*, Object*> copies;
    template <typename T>
    T* Map(T* original) const {
        auto it = copies.find(original);
        return it == copies.end() ? original : static_cast<T*>(it->second);
    }
};

// A behaviour attached to a node. The engine calls the hooks:
//   Awake       when the component is added (at once, inside AddComponent; an exception propagates);
//   OnEnable / OnDisable when it becomes active or inactive (own enabled flag and node hierarchy);
//   Start       once, before its first Update;
//   Update      every frame while active;  LateUpdate after every component's Update;
//   OnApplicationQuit when the application quits;  OnDestroy when it is destroyed.
// Exceptions escaping the frame hooks are logged as "Unhandled Exception" and the frame goes on.
class Component : public Object {
  public:
    Node* GetNode() const noexcept { return node_; }
    bool Enabled() const noexcept { return enabled_; }
    void Enabled(bool enabled);
    // Enabled and on an active-in-hierarchy node.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Components that can be copied by Node::Instantiate override this to return a copy of themselves
    // (not yet attached). Components that return nullptr are left out of the copy.
    virtual std::shared_ptr<Component> Clone() const { return nullptr; }
    // Called on each copy once the whole tree is copied, before its Awake; remaps references to
    // objects of the original tree onto their copies.
    virtual void RemapAfterClone(const CloneMap& map) {}

  protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    void DestroyNow() override;

  private:
    friend class Node;
    friend class Runtime;
    friend class ComponentHooks;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace Engine
