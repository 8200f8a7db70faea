#include <gtest/gtest.h>

#include <functional>

#include "commander_fixture.hpp"
#include "engine/node.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"

using namespace Core::Log;
using ConsoleTest::Printed;

namespace {

struct Player {
    int hp = 0;
    void SetHp(int v) { hp = v; }
    void Add(int v) { hp += v; }
};

// A name no command line can give back as its first token could never be called: it is refused with a
// warning, and the names that can be typed still register.
TEST(CommanderRegistration, NamesThatCannotBeTypedAreRefusedWithAWarning) {
    Printed p;
    TestSupport::LogCapture log;
    int calls = 0;
    for (const char* name : {"", "sp ace", "a,b", "\"quoted\"", "(x)"}) {
        p.commander.AddCommand(name, "", [&calls] { ++calls; });
        EXPECT_EQ(p.commander.FindInfo(name), nullptr) << name;
        EXPECT_EQ(log.CountContaining(std::string("Console: command \"") + name + "\" is not registered"), 1u)
            << name;
    }
    EXPECT_TRUE(p.commander.Infos().empty());
    for (const char* name : {"spawn", "god-mode", "x.y", "数"}) {
        p.commander.AddCommand(name, "", [&calls] { ++calls; });
        EXPECT_TRUE(p.commander.ExecuteCommand(name)) << name;
    }
    EXPECT_EQ(calls, 4);
}

TEST(CommanderRegistration, MemberFunctionsRunOnTheirInstance) {
    Printed p;
    Player a, b;
    // Only this first registration names the parameter. The two below pass no names, and the
    // command still reports "value" at the end.
    p.commander.AddCommand("hp", "", &Player::SetHp, &a, {"value"});
    p.commander.AddCommand("hp", "", &Player::SetHp, &a);  // same method, same object: once
    p.commander.AddCommand("hp", "", &Player::SetHp, &b);
    ASSERT_TRUE(p.commander.ExecuteCommand("hp 5"));
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(b.hp, 5);
    EXPECT_EQ(p.commander.FindInfo("hp")->parameterNames, std::vector<std::string>{"value"});

    // Removal matches the method only, one handler per call, the first one first.
    p.commander.RemoveCommand("hp", &Player::SetHp);
    // The handler of a was added first and is the one removed, so a keeps 5 from the earlier run
    // while b takes 9.
    ASSERT_TRUE(p.commander.ExecuteCommand("hp 9"));
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(b.hp, 9);
    // Add was never registered under this name, so the call leaves the command in place.
    p.commander.RemoveCommand("hp", &Player::Add);
    EXPECT_NE(p.commander.FindInfo("hp"), nullptr);
    // This takes the last handler, and a command without handlers disappears from the registry.
    p.commander.RemoveCommand("hp", &Player::SetHp);
    EXPECT_EQ(p.commander.FindInfo("hp"), nullptr);
}

TEST(CommanderRegistration, DelegatesRegisterOnceAndAnEqualDelegateRemovesThem) {
    using SetAction = Engine::Delegate<void(int)>;
    Printed p;
    Player a, b;
    p.commander.AddCommand("d", "", SetAction::Bind(&a, &Player::SetHp));
    p.commander.AddCommand("d", "", SetAction::Bind(&a, &Player::SetHp));
    // Add accumulates where SetHp overwrites, so b shows every run: 3 after the first execution
    // and 3 + 1 = 4 after the second.
    p.commander.AddCommand("d", "", SetAction::Bind(&b, &Player::Add));
    p.commander.AddCommand("d", "", SetAction());  // empty: nothing to register
    ASSERT_TRUE(p.commander.ExecuteCommand("d 3"));
    EXPECT_EQ(a.hp, 3);
    EXPECT_EQ(b.hp, 3);
    p.commander.RemoveCommand("d", SetAction::Bind(&a, &Player::SetHp));
    // An empty delegate matches no handler. The handler of b survives this call and runs once more
    // below.
    p.commander.RemoveCommand("d", SetAction());
    ASSERT_TRUE(p.commander.ExecuteCommand("d 1"));
    EXPECT_EQ(a.hp, 3);
    EXPECT_EQ(b.hp, 4);
}

// Shared by Hit and the stateless lambda. It lives across tests, so a test that reads it sets it
// to 0 first.
int hits = 0;
void Hit() {
    ++hits;
}

// A lambda's method is its expression and its instance the state it captured: the same callable
// registered twice is one handler, the same expression with other captures another.
TEST(CommanderRegistration, LambdasAreOneMethodPerExpressionAndCapturesAreTheirInstance) {
    Printed p;
    int calls = 0, others = 0;
    auto stateless = [] { ++hits; };
    // Every call evaluates the same lambda expression, so the results share one closure type and
    // differ only in the counter they refer to.
    auto make = [](int& counter) { return [&counter] { ++counter; }; };
    auto capturing = make(calls);
    hits = 0;
    p.commander.AddCommand("s", "", stateless);
    p.commander.AddCommand("s", "", stateless);
    p.commander.AddCommand("c", "", capturing);
    p.commander.AddCommand("c", "", capturing);    // the same callable: once
    p.commander.AddCommand("c", "", make(calls));  // an equal copy: still once
    p.commander.AddCommand("c", "", make(others));
    ASSERT_TRUE(p.commander.ExecuteCommand("s"));
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 1);

    // Removal compares the method only: the first handler of that lambda expression goes.
    p.commander.RemoveCommand("c", capturing);
    // The handler on calls was registered first and is gone, so calls stays at 1 while others
    // rises to 2.
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 2);
    p.commander.RemoveCommand("s", &Hit);  // another method: nothing removed
    p.commander.RemoveCommand("s", stateless);
    EXPECT_EQ(p.commander.FindInfo("s"), nullptr);
}

// std::function handlers of one signature are told apart by what they hold: a function is that
// function, any other callable's method is its own class.
TEST(CommanderRegistration, StdFunctionsAreToldApartByWhatTheyHold) {
    Printed p;
    int a = 0, b = 0;
    hits = 0;
    std::function<void()> first = [&a] { ++a; };
    std::function<void()> second = [&b] { ++b; };
    std::function<void()> function = &Hit;
    p.commander.AddCommand("f", "", first);
    p.commander.AddCommand("f", "", second);
    p.commander.AddCommand("f", "", function);
    p.commander.AddCommand("f", "", &Hit);                     // the same function: once
    p.commander.AddCommand("f", "", std::function<void()>());  // empty: nothing
    ASSERT_TRUE(p.commander.ExecuteCommand("f"));
    // One run each of first, second and Hit gives 3. A second registration of Hit would make it 4.
    EXPECT_EQ(a + b + hits, 3);

    p.commander.RemoveCommand("f", second);
    ASSERT_TRUE(p.commander.ExecuteCommand("f"));
    EXPECT_EQ(a, 2) << "removing B leaves A";
    EXPECT_EQ(b, 1);
    EXPECT_EQ(hits, 2);
    // The handler was added inside a std::function, yet the plain function pointer finds it, since
    // the function held is what counts.
    p.commander.RemoveCommand("f", &Hit);
    p.commander.RemoveCommand("f", first);
    EXPECT_EQ(p.commander.FindInfo("f"), nullptr);
}

TEST(CommanderRegistration, ParameterNamesDefaultAndTypesComeFromTheFirstHandler) {
    Printed p;
    // Three parameters but one name: the rest are filled in by position, counted from 0, which
    // gives "to", "arg1", "arg2".
    p.commander.AddCommand("m", "move", [](Engine::Vector3, float, bool) {}, {"to"});
    // A later handler with another signature joins the command without changing its description,
    // names or types.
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
    // A member function paired with an empty instance. Execution passes over it and still reaches
    // the second handler, so hp becomes 0 + 4.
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
    // Executing still reports success right after Destroy and again one frame later. The counter
    // is not read any more, because its component may be gone.
    EXPECT_TRUE(p.commander.ExecuteCommand("bump"));
    Frames(1);
    EXPECT_TRUE(p.commander.ExecuteCommand("bump"));
}

}  // namespace
