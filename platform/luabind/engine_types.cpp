/*
 * Publishes engine classes to Lua by chaining builder calls whose template arguments are the C++
 * members themselves, so a binding that no longer matches its engine function stops compiling.
 * Small adapter functions stand in for some engine calls, among them those that yield a path where
 * a script wants text. One entry point then runs the chains in order: Object first, since Node and
 * Component both name it as their base, and last the Time and Application libraries, which have no
 * instances.
 */
#include "luabind/engine_types.hpp"

#include <optional>
#include <string>

#include "engine/application.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "engine/object.hpp"
#include "engine/time.hpp"
#include "luabind/class_builder.hpp"

namespace LuaBind {

namespace {

using Engine::Node;
using Engine::Quaternion;
using Engine::Vector3;

// Getter and setter of a property that C++ overloads under one name.
template <typename C, typename V>
using Getter = V (C::*)() const;
// V must match the parameter exactly: Setter<Engine::Object, std::string> selects only an overload
// that takes the string by value, not one taking const std::string&.
template <typename C, typename V>
using Setter = void (C::*)(V);

// A function pointer carries one exact signature, so the binding offers these two parameters
// whatever form Node::Create itself has.
Node* CreateNode(const std::string& name, Node* parent) {
    return Node::Create(name, parent);
}
// An empty exitCode becomes 0, the usual success status; a given 3 is passed on as 3.
void Quit(std::optional<int> exitCode) {
    Engine::Application::Quit(exitCode.value_or(0));
}

// The application's facts as scripts read them; folders as text.
std::string Platform() {
    return Engine::Application::PlatformName();
}
// Returns a new string by value, so the text stays valid whatever becomes of the path object it
// was read from. The three path functions below do the same.
std::string DataPath() {
    return Engine::Application::DataPath().string();
}
std::string PersistentDataPath() {
    return Engine::Application::PersistentDataPath().string();
}
std::string StreamingAssetsPath() {
    return Engine::Application::StreamingAssetsPath().string();
}
std::string TemporaryCachePath() {
    return Engine::Application::TemporaryCachePath().string();
}

}  // namespace

// Each chain is one statement on a temporary builder, so one type is finished before the next
// begins. Params and Doc follow the function they describe; a new entry must not be put between
// them.
void RegisterEngineTypes(LuaState& state) {
    // The name is text, which the fast road cannot carry, so it uses Property, while GetInstanceID
    // uses the fast form. The getter's cast spells out noexcept and stops compiling if the engine
    // function loses it.
    ClassBuilder<Engine::Object>(state, "Engine", "Object")
        .Property<static_cast<const std::string& (Engine::Object::*)() const noexcept>(&Engine::Object::Name),
                  static_cast<Setter<Engine::Object, std::string>>(&Engine::Object::Name)>("name")
        .FastMethod<&Engine::Object::GetInstanceID>("GetInstanceID")
        .Function<&Engine::Object::Destroy>("Destroy")
        .Params("obj")
        .Doc("Destroys the object; every handle to it then tests empty.");

    // Vectors and quaternions are returned by value: after node.localPosition.x = 5 only the copy
    // has changed, and a script must assign the whole vector back to move the node. Before turning
    // a Method into a FastMethod, check that its parameters and result are plain numbers or
    // booleans and that nothing it runs can reach Lua.
    ClassBuilder<Node>(state, "Engine", "Node")
        .Base<Engine::Object>()
        .Function<&CreateNode>("Create")
        .Params("name, parent")
        .Function<&Node::Find>("Find")
        .Params("name")
        .Doc("The active node of that name anywhere in the scene, or nil.")
        .Property<&Node::Parent>("parent")
        .FastProperty<&Node::ChildCount>("childCount")
        .Method<&Node::GetChild>("GetChild")
        .Params("index")
        .Method<&Node::FindChild>("FindChild")
        .Params("path")
        .FastMethod<&Node::SiblingIndex>("GetSiblingIndex")
        .Method<&Node::SetSiblingIndex>("SetSiblingIndex")
        .Params("index")
        .FastProperty<&Node::ActiveSelf>("activeSelf")
        .FastProperty<&Node::ActiveInHierarchy>("activeInHierarchy")
        .Method<&Node::SetActive>("SetActive")
        .Params("value")
        .Method<&Node::DontDestroyOnLoad>("DontDestroyOnLoad")
        .FastProperty<static_cast<int (Node::*)() const noexcept>(&Node::Layer),
                      static_cast<Setter<Node, int>>(&Node::Layer)>("layer")
        .Property<static_cast<Vector3 (Node::*)() const noexcept>(&Node::LocalPosition),
                  static_cast<Setter<Node, Vector3>>(&Node::LocalPosition)>("localPosition")
        .Property<static_cast<Quaternion (Node::*)() const noexcept>(&Node::LocalRotation),
                  static_cast<Setter<Node, Quaternion>>(&Node::LocalRotation)>("localRotation")
        .Property<static_cast<Vector3 (Node::*)() const noexcept>(&Node::LocalScale),
                  static_cast<Setter<Node, Vector3>>(&Node::LocalScale)>("localScale")
        .Property<static_cast<Getter<Node, Vector3>>(&Node::LocalEulerAngles),
                  static_cast<Setter<Node, Vector3>>(&Node::LocalEulerAngles)>("localEulerAngles")
        .Property<static_cast<Getter<Node, Vector3>>(&Node::Position),
                  static_cast<Setter<Node, Vector3>>(&Node::Position)>("position");

    // The enabled flag is a bool and fits the fast road; node yields an object and takes the
    // ordinary one, with only a getter bound.
    ClassBuilder<Engine::Component>(state, "Engine", "Component")
        .Base<Engine::Object>()
        .FastProperty<static_cast<bool (Engine::Component::*)() const noexcept>(&Engine::Component::Enabled),
                      static_cast<Setter<Engine::Component, bool>>(&Engine::Component::Enabled)>("enabled")
        .Property<&Engine::Component::GetNode>("node");

    // These functions have no object, so the overloads of TimeScale are picked with plain function
    // pointer types instead of Getter and Setter. It is the only entry here bound with a setter.
    Library(state, "Engine", "Time")
        .Property<&Engine::Time::DeltaTime>("deltaTime")
        .Property<&Engine::Time::UnscaledDeltaTime>("unscaledDeltaTime")
        .Property<&Engine::Time::TimeSinceStart>("time")
        .Property<&Engine::Time::UnscaledTime>("unscaledTime")
        .Property<&Engine::Time::FrameCount>("frameCount")
        .Property<static_cast<float (*)()>(&Engine::Time::TimeScale),
                  static_cast<void (*)(float)>(&Engine::Time::TimeScale)>("timeScale");

    // The platform name, the folders and Quit go through the adapters above; the other entries
    // bind the engine functions directly. Only targetFrameRate has a setter.
    Library(state, "Engine", "Application")
        .Property<&Engine::Application::ProductName>("productName")
        .Property<&Engine::Application::Identifier>("identifier")
        .Property<&Engine::Application::Version>("version")
        .Property<&Engine::Application::IsEditor>("isEditor")
        .Property<&Engine::Application::IsDebugBuild>("isDebugBuild")
        // Lets scripts tell a headless run (tests, CI) from a windowed one.
        .Property<&Engine::Application::IsHeadless>("isHeadless")
        .Property<&Platform>("platform")
        .Property<&DataPath>("dataPath")
        .Property<&PersistentDataPath>("persistentDataPath")
        .Property<&StreamingAssetsPath>("streamingAssetsPath")
        .Property<&TemporaryCachePath>("temporaryCachePath")
        .Property<static_cast<int (*)()>(&Engine::Application::TargetFrameRate),
                  static_cast<void (*)(int)>(&Engine::Application::TargetFrameRate)>("targetFrameRate")
        .Function<&Quit>("Quit")
        .Params("exitCode");
}

}  // namespace LuaBind
