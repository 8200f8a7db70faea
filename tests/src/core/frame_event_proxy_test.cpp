/*
 * Checks how a component that exists once per type is created, disposed and replaced, and how the
 * frame event hub built on it raises its events. The lifetime tests go through Instance(), dispose
 * or destroy what they got, and read two static counters to see which hooks ran. The event tests
 * attach delegates to the proxy, then step a frame, shut the runtime down or dispose the proxy,
 * and compare what was called or is still attached.
 */
#include <gtest/gtest.h>

#include "core/component_singleton.hpp"
#include "core/frame_event_proxy.hpp"
#include "engine/runtime.hpp"
#include "support/runtime_fixture.hpp"

using Core::FrameEventProxy;
using Engine::Delegate;

namespace {

struct Manager : Core::ComponentSingleton<Manager> {
    static inline int initialised = 0;
    static inline int disposed = 0;
    void OnInitial() override { ++initialised; }
    void OnDispose() override { ++disposed; }
};

class ComponentSingletonTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The counters are static and outlive a test, so without this reset the exact counts below
        // would depend on which tests ran before.
        Manager::initialised = Manager::disposed = 0;
    }
};

TEST_F(ComponentSingletonTest, ProxyIsOneHiddenKeptNodeNamedAfterItsType) {
    FrameEventProxy* a = FrameEventProxy::Instance();
    FrameEventProxy* b = FrameEventProxy::Instance();
    EXPECT_EQ(a, b);
    Engine::Node* node = a->GetNode();
    EXPECT_EQ(node->Name(), "FrameEventProxy");
    EXPECT_EQ(node->GetHideFlags(), 1);
    EXPECT_TRUE(node->KeepAcrossSceneLoads());
    int named = 0;
    for (const auto& root : runtime->KeepAcrossLoadsScene().RootNodes())
        named += root->Name() == "FrameEventProxy";
    EXPECT_EQ(named, 1);
}

TEST_F(ComponentSingletonTest, DisposeRunsOnDisposeOnceAndNextInstanceIsFresh) {
    Manager* first = Manager::Instance();
    Engine::Handle<Engine::Node> firstNode(first->GetNode());
    first->Dispose();
    EXPECT_EQ(Manager::disposed, 1);
    EXPECT_TRUE(firstNode) << "Dispose destroys the component, not its node";
    Manager* second = Manager::Instance();
    // The first node still exists here, so the second one cannot have the same address by reuse.
    EXPECT_NE(second->GetNode(), firstNode.Get());
    EXPECT_EQ(Manager::initialised, 2);
}

TEST_F(ComponentSingletonTest, SecondComponentStaysUnregisteredAndItsDestructionKeepsTheInstance) {
    Manager* registered = Manager::Instance();
    Engine::Node* other = Engine::Node::Create("other");
    Manager* extra = other->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), registered);
    EXPECT_EQ(Manager::initialised, 1) << "an unregistered component is not initialised";
    Engine::Object::Destroy(extra);
    // Destroying the extra component runs OnDispose although OnInitial never ran for it, so the
    // two counters need not pair up: both are 1 while the registered instance is still alive.
    EXPECT_EQ(Manager::disposed, 1);
    EXPECT_EQ(Manager::Instance(), registered);
    Engine::Object::Destroy(registered->GetNode());
    EXPECT_EQ(Manager::disposed, 2);
    EXPECT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::initialised, 2);
}

TEST_F(ComponentSingletonTest, ProxyRaisesItsEventsAndDisposeEmptiesThem) {
    std::vector<std::string> events;
    auto* proxy = FrameEventProxy::Instance();
    // std::to_string writes six decimals, so a step of 0.02 gives "0.020000" and the first four
    // characters are "0.02".
    Delegate<void(float)> onUpdate(
        [&](float dt) { events.push_back("update " + std::to_string(dt).substr(0, 4)); });
    Delegate<void()> onLate([&] { events.push_back("late"); });
    proxy->UpdateEvent().Add(onUpdate);
    proxy->LateUpdateEvent().Add(onLate);
    proxy->LateUpdateEvent().Add(onLate);
    proxy->ApplicationQuitEvent().Add(Delegate<void()>([&] { events.push_back("quit"); }));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"update 0.02", "late", "late"}));

    events.clear();
    proxy->LateUpdateEvent().Remove(onLate);
    runtime->Shutdown();
    // The update handler is still attached, so the single entry shows that shutdown raises quit
    // without one more update.
    EXPECT_EQ(events, (std::vector<std::string>{"quit"}));
}

TEST_F(ComponentSingletonTest, DisposedProxyDropsItsHandlers) {
    auto* proxy = FrameEventProxy::Instance();
    proxy->LateUpdateEvent().Add(Delegate<void()>([] {}));
    proxy->UpdateEvent().Add(Delegate<void(float)>([](float) {}));
    proxy->Dispose();
    // Storage lasts until the end of the frame, so the disposed component can still be inspected.
    EXPECT_TRUE(proxy->UpdateEvent().Empty());
    EXPECT_TRUE(proxy->LateUpdateEvent().Empty());
    EXPECT_TRUE(proxy->ApplicationQuitEvent().Empty());
    EXPECT_NE(FrameEventProxy::Instance(), proxy);
}

}  // namespace
