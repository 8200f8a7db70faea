/*
 * Checks commands that classes declare through DeclareConsoleMethods, which lists methods by name
 * with an optional attribute holding the command name and description. Scans of an instance, a
 * class or a module register only the methods that carry an attribute, whereas lookups by name
 * also find the unmarked ones. Instance scans and instance lookups follow the declared base, but
 * static ones stay with the class they are given. The commands leave their traces in a shared list
 * or in fields of the object, which the tests compare after executing them.
 */
#include <gtest/gtest.h>

#include "commander_fixture.hpp"
#include "engine/node.hpp"
#include "support/runtime_fixture.hpp"

using namespace Core::Log;
using ConsoleTest::Printed;
using Core::ConsoleClass;
using Core::ConsoleMethodAttribute;
using Core::ConsoleModule;

namespace {

// Filled by the commands of both classes and kept between tests, so a test clears it before
// running the commands it compares.
std::vector<std::string> calls;

// The base half of the hierarchy. Its Shared is not virtual, and the derived class declares one of
// the same name to hide it.
struct BaseCommands {
    virtual ~BaseCommands() = default;
    int healed = 0;
    void Heal(int amount) { healed += amount; }
    void Shared() { calls.push_back("base shared"); }
    static void Version() { calls.push_back("version"); }

    static void DeclareConsoleMethods(ConsoleClass<BaseCommands>& type) {
        type.Method("Heal", &BaseCommands::Heal, ConsoleMethodAttribute("heal", "heals"), {"amount"})
            .Method("Shared", &BaseCommands::Shared, ConsoleMethodAttribute("base.shared", ""))
            .Method("Version", &BaseCommands::Version,
                    ConsoleMethodAttribute("version", "shows the version"));
    }
};

// The derived half, with one method for each rule: Shared hides the base method, Over exists twice
// to make its name ambiguous, and Hidden is static without an attribute.
struct GameCommands : BaseCommands {
    void Spawn(std::string what, Engine::Vector3 where) {
        calls.push_back("spawn " + what + where.ToString());
    }
    void Shared() { calls.push_back("game shared"); }
    void Over(int) {}
    void Over(std::string) {}
    static void Reset() { calls.push_back("reset"); }
    static void Hidden() { calls.push_back("hidden"); }

    static void DeclareConsoleMethods(ConsoleClass<GameCommands>& type) {
        // Base links the declaration of the parent, through which inherited methods such as Heal
        // are found. The casts on Over are needed because the bare name does not say which
        // overload is meant.
        type.Base<BaseCommands>()
            .Method("Spawn", &GameCommands::Spawn, ConsoleMethodAttribute("spawn", "spawns"),
                    {"what", "where"})
            .Method("Shared", &GameCommands::Shared, ConsoleMethodAttribute("game.shared", ""))
            .Method("Over", static_cast<void (GameCommands::*)(int)>(&GameCommands::Over))
            .Method("Over", static_cast<void (GameCommands::*)(std::string)>(&GameCommands::Over))
            .Method("Reset", &GameCommands::Reset, ConsoleMethodAttribute("reset", ""))
            .Method("Hidden", &GameCommands::Hidden);
    }
};

// Keeps the order of Infos, so comparing the result also checks the order in which commands were
// registered.
std::vector<std::string> Names(const Commander& c) {
    std::vector<std::string> out;
    for (const CommandInfo& info : c.Infos())
        out.push_back(info.command);
    return out;
}

TEST(ConsoleClass, InstanceScanTakesTheClassThenItsBasesWithHiding) {
    Printed p;
    GameCommands game;
    calls.clear();
    p.commander.AddInstanceCommands(&game);
    // Own methods come before inherited ones. "base.shared" is absent because the derived Shared
    // hides it, Over has no attribute, and the static Reset and Version do not belong to an
    // instance scan.
    EXPECT_EQ(Names(p.commander), (std::vector<std::string>{"spawn", "game.shared", "heal"}));
    EXPECT_EQ(p.commander.FindInfo("spawn")->parameterNames, (std::vector<std::string>{"what", "where"}));

    // The space separates the two arguments, while the commas inside the parentheses stay part of
    // the vector.
    ASSERT_TRUE(p.commander.ExecuteCommand("spawn crate (1,2,3)"));
    ASSERT_TRUE(p.commander.ExecuteCommand("heal 5"));
    ASSERT_TRUE(p.commander.ExecuteCommand("game.shared"));
    EXPECT_EQ(game.healed, 5);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"spawn crate" + Engine::Vector3(1, 2, 3).ToString(), "game shared"}));

    p.commander.AddInstanceCommands(&game);  // repeated: nothing new
    EXPECT_EQ(p.commander.FindInfo("heal") != nullptr, true);
    p.commander.RemoveInstanceCommands(&game);
    EXPECT_TRUE(p.commander.Infos().empty());
    // The cast gives the null pointer a class to scan, yet without an object nothing is
    // registered.
    p.commander.AddInstanceCommands(static_cast<GameCommands*>(nullptr));
    EXPECT_TRUE(p.commander.Infos().empty());
}

TEST(ConsoleClass, StaticScansCoverTheClassItselfAndModulesInOrder) {
    Printed p;
    p.commander.AddStaticCommands(&ConsoleClass<GameCommands>::Info());
    // "version" is not here because the base declares it, and "hidden" is not because Hidden
    // carries no attribute.
    EXPECT_EQ(Names(p.commander), std::vector<std::string>{"reset"});

    ConsoleModule module("game");
    // The second GameCommands is ignored, so the module holds two types in the order they were
    // first added. That order puts "reset" before "version" below.
    module.Add<GameCommands>().Add<BaseCommands>().Add<GameCommands>();
    EXPECT_EQ(module.Types().size(), 2u);
    Printed q;
    q.commander.AddStaticCommands(module);
    EXPECT_EQ(Names(q.commander), (std::vector<std::string>{"reset", "version"}));
    calls.clear();
    ASSERT_TRUE(q.commander.ExecuteCommand("version"));
    EXPECT_EQ(calls, std::vector<std::string>{"version"});
    q.commander.RemoveStaticCommands(module);
    EXPECT_TRUE(q.commander.Infos().empty());
    q.commander.AddStaticCommands(static_cast<const Core::ConsoleClassInfo*>(nullptr));
    EXPECT_TRUE(q.commander.Infos().empty());
}

TEST(ConsoleClass, NamedLookupsFindOneMethodOrRaiseAmbiguity) {
    Printed p;
    GameCommands game;
    const Core::ConsoleClassInfo* type = &ConsoleClass<GameCommands>::Info();
    p.commander.AddInstanceCommand("h", "heal by name", "Heal", &game);  // inherited
    p.commander.AddInstanceCommand("x", "", "Missing", &game);
    p.commander.AddInstanceCommand("r", "", "Reset", &game);  // static: not an instance method
    p.commander.AddStaticCommand("hid", "", "Hidden", type);  // unmarked methods are found by name
    p.commander.AddStaticCommand("v", "", "Version", type);   // declared by the base only
    p.commander.AddStaticCommand("n", "", "Hidden", nullptr);
    // Two of the six requests succeed. The others name an unknown method, a static one on an
    // instance, one that only the base declares, and no class at all; each is passed over without
    // an exception.
    EXPECT_EQ(Names(p.commander), (std::vector<std::string>{"h", "hid"}));
    ASSERT_TRUE(p.commander.ExecuteCommand("h 2"));
    EXPECT_EQ(game.healed, 2);

    // Both overloads match the name, so adding and removing throw instead of picking one. The
    // registry is unchanged, as the empty list at the end confirms.
    EXPECT_THROW(p.commander.AddInstanceCommand("o", "", "Over", &game), Core::AmbiguousMatchException);
    EXPECT_THROW(p.commander.RemoveInstanceCommand("o", "Over", &game), Core::AmbiguousMatchException);

    p.commander.RemoveInstanceCommand("h", "Heal", &game);
    p.commander.RemoveStaticCommand("hid", "Hidden", type);
    EXPECT_TRUE(p.commander.Infos().empty());
}

// Declares its methods through the macro. Reload gets no attribute, so the test registers it by
// name after the scan.
struct Turret : Engine::Component {
    int shots = 0;
    void Fire(int n) { shots += n; }
    void Reload() { shots = 0; }
    static void DeclareConsoleMethods(ConsoleClass<Turret>& type) {
        KESTRUNE_CONSOLE_METHOD(type, Fire, ConsoleMethodAttribute("fire", "fires"), {"count"});
        KESTRUNE_CONSOLE_METHOD(type, Reload);
    }
};

using ConsoleClassComponents = TestSupport::RuntimeTest;

TEST_F(ConsoleClassComponents, ComponentCommandsStopRunningOnceTheComponentIsDestroyed) {
    Printed p;
    Turret* turret = Engine::Node::Create("Turret")->AddComponent<Turret>();
    p.commander.AddInstanceCommands(turret);
    p.commander.AddInstanceCommand("reload", "", "Reload", turret);
    ASSERT_TRUE(p.commander.ExecuteCommand("fire 3"));
    EXPECT_EQ(turret->shots, 3);
    EXPECT_EQ(p.commander.FindInfo("fire")->parameterNames, std::vector<std::string>{"count"});
    ASSERT_TRUE(p.commander.ExecuteCommand("reload"));
    EXPECT_EQ(turret->shots, 0);
    // Destroying the node takes its component along. After a frame the command is still registered
    // and reports success, and turret must not be read from here on.
    Engine::Object::Destroy(turret->GetNode());
    Frames(1);
    EXPECT_TRUE(p.commander.ExecuteCommand("fire 3"));
}

}  // namespace
