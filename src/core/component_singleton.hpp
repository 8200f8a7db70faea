#pragma once

#include "base/type_name.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "engine/object.hpp"

namespace Core {

// A component that is the single registered instance of its type, on a node of its own named after
// the type and kept across scene loads. A destroyed instance counts as empty, and the next GetInstance
// makes a fresh node and component. Main thread only.
template <typename T>
class ComponentSingleton : public Engine::Component {
  public:
    static T* Instance() { return GetInstance(); }

    static T* GetInstance() {
        if (!instance) {
            Engine::Node* node = Engine::Node::Create(Engine::SimpleTypeName<T>());
            node->AddComponent<T>();  // its Awake registers it
        }
        return instance.Get();
    }

    // The registered instance, or nullptr; never creates one (for callbacks that may outlive it).
    static T* Registered() { return instance.Get(); }

    // Registers the first component of type T on this node unless an instance is registered already;
    // the engine calls it when the component is created.
    void RegisterSelf() {
        if (instance) return;
        instance = Engine::Handle<T>(GetNode()->template GetComponent<T>());
        static_cast<ComponentSingleton<T>*>(instance.Get())->OnInitial();
        GetNode()->DontDestroyOnLoad();
    }

    // Destroys this component (not its node); the destruction hook then runs OnDispose.
    virtual void Dispose() { Engine::Object::Destroy(this); }

  protected:
    ComponentSingleton() = default;
    virtual void OnInitial() {}
    virtual void OnDispose() {}

    void Awake() final { RegisterSelf(); }
    // Clears the registration only when it is this component: destroying a stray second component
    // must not orphan the registered one (the next GetInstance would make a second live instance).
    void OnDestroy() final {
        OnDispose();
        if (!instance || instance.Get() == static_cast<T*>(this)) instance = nullptr;
    }

  private:
    static inline Engine::Handle<T> instance;
};

}  // namespace Core
