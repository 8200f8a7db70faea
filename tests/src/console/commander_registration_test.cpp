#include <gtest/gtest.h>

#include "commander_fixture.hpp"
#include "engine/node.hpp"
#include "support/runtime_fixture.hpp"

using namespace Core::Log;
using ConsoleTest::Printed;

namespace {

struct Player {
    int hp = 0;
    void SetHp(int v) { hp = v; }
    void Add(int v) { hp += v; }
};

TEST(CommanderRegistration, MemberFunctionsRunOnTheirInstance) {
    Printed p;
    Player a, b;
    p.commander.AddCommand("hp", "", &Player::SetHp, &a, {"value"});
    p.commander.AddCommand("hp", "", &Player::SetHp, &a);  // same method, same object: once
    p.commander.AddCommand("hp", "", &Player::SetHp, &b);
    ASSERT_TRUE(p.commander.ExecuteCommand("hp 5"));
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(b.hp, 5);
    EXPECT_EQ(p.commander.FindInfo("hp")->parameterNames, std::vector<std::string>{"value"});

    // Removal matches the method only, one handler per call, the first one first.
    p.commander.RemoveCommand("hp", &Player::SetHp);
    ASSERT_TRUE(p.commander.ExecuteCommand("hp 9"));
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(b.hp, 9);
    p.commander.RemoveCommand("hp", &Player::Add);
    EXPECT_NE(p.commander.FindInfo("hp"), nullptr);
    p.commander.RemoveCommand("hp", &Player::SetHp);
    EXPECT_EQ(p.commander.FindInfo("hp"), nullptr);
}

TEST(CommanderRegistration, DelegatesRegisterOnceAndAnEqualDelegateRemovesThem) {
    using SetAction = Engine::Delegate<void(int)>;
    Printed p;
    Player a, b;
    p.commander.AddCommand("d", "", SetAction::Bind(&a, &Player::SetHp));
    p.commander.AddCommand("d", "", SetAction::Bind(&a, &Player::SetHp));
    p.commander.AddCommand("d", "", SetAction::Bind(&b, &Player::Add));
    p.commander.AddCommand("d", "", SetAction());  // empty: nothing to register
    ASSERT_TRUE(p.commander.ExecuteCommand("d 3"));
    EXPECT_EQ(a.hp, 3);
    EXPECT_EQ(b.hp, 3);
    p.commander.RemoveCommand("d", SetAction::Bind(&a, &Player::SetHp));
    p.commander.RemoveCommand("d", SetAction());
    ASSERT_TRUE(p.commander.ExecuteCommand("d 1"));
    EXPECT_EQ(a.hp, 3);
    EXPECT_EQ(b.hp, 4);
}

int hits = 0;
void Hit() {
    ++hits;
}

TEST(CommanderRegistration, LambdasAreOneMethodPerExpressionAndCapturesAreTheirInstance) {
    Printed p;
    int calls = 0;
    auto stateless = [] { ++hits; };
    auto capturing = [&calls] { ++calls; };
    hits = 0;
    p.commander.AddCommand("s", "", stateless);
    p.commander.AddCommand("s", "", stateless);
    p.commander.AddCommand("c", "", capturing);
    p.commander.AddCommand("c", "", capturing);
    ASSERT_TRUE(p.commander.ExecuteCommand("s"));
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(calls, 2);

    p.commander.RemoveCommand("c", capturing);
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    EXPECT_EQ(calls, 3);
    p.commander.RemoveCommand("s", &Hit);  // another method: nothing removed
    p.commander.RemoveCommand("s", stateless);
    EXPECT_EQ(p.commander.FindInfo("s"), nullptr);
}

TEST(CommanderRegistration, ParameterNamesDefaultAndTypesComeFromTheFirstHandler) {
    Printed p;
    p.commander.AddCommand("m", "move", [](Engine::Vector3, float, bool) {}, {"to"});
    p.commander.AddCommand("m", "later", [](int) {});
    const CommandInfo* info = p.commander.FindInfo("m");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->description, "move");
    EXPECT_EQ(info->parameterNames, (std::vector<std::string>{"to", "arg1", "arg2"}));
    EXPECT_EQ(info->parameterTypes,
              (std::vector<Type>{Type::Of<Engine::Vector3>(), Type::Of<float>(), Type::Of<bool>()}));
    EXPECT_EQ(p.commander.Parser().GetParseTypeName(info->parameterTypes[0]), "Vector3");
}

TEST(CommanderRegistration, InstanceHandlersWithoutTheirObjectAreSkipped) {
    Printed p;
    Player a;
    BoundMethod none{MakeMemberMethod(&Player::SetHp), Instance()};
    p.commander.AddMethod("hp", "", none.method, none.instance);
    p.commander.AddCommand("hp", "", &Player::Add, &a);
    ASSERT_TRUE(p.commander.ExecuteCommand("hp 4"));
    EXPECT_EQ(a.hp, 4);
}

struct Counter : Engine::Component {
    int count = 0;
    void Bump() { ++count; }
};

using CommanderEngineInstances = TestSupport::RuntimeTest;

TEST_F(CommanderEngineInstances, DestroyedEngineObjectsAreAbsentInstances) {
    Printed p;
    Engine::Node* node = Engine::Node::Create("Counter");
    Counter* counter = node->AddComponent<Counter>();
    p.commander.AddCommand("bump", "", &Counter::Bump, counter);
    ASSERT_TRUE(p.commander.ExecuteCommand("bump"));
    EXPECT_EQ(counter->count, 1);
    Engine::Object::Destroy(counter);
    EXPECT_TRUE(p.commander.ExecuteCommand("bump"));
    Frames(1);
    EXPECT_TRUE(p.commander.ExecuteCommand("bump"));
}

}  // namespace
