/*
 * Sends console arguments through a command named "probe" and looks at the typed value its handler
 * receives, or at the failure message. The tests go from engine structs, whose numbers overwrite a
 * start value from left to right, to enumeration expressions, nested containers and scene objects
 * looked up by name. Enumeration names are registered globally and the first registration stays,
 * so tests can share one registration helper in any order. The last test asks the Commander's own
 * parser which types it knows directly.
 */
#include <gtest/gtest.h>

#include <list>

#include "commander_fixture.hpp"
#include "engine/node.hpp"
#include "support/runtime_fixture.hpp"

using namespace Core::Log;
using ConsoleTest::Probe;
using Engine::Bounds;
using Engine::Color;
using Engine::Color32;
using Engine::Quaternion;
using Engine::Rect;
using Engine::RectOffset;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// The argument is written as it would be typed on the console line, quotes included, so "\"\""
// stands for one empty token.
template <typename T>
struct ValueCase {
    std::string argument;
    T expected;
};

// The branch is chosen at compile time: types with a ToString method use it, others, such as
// enumerations, go to GoogleTest's printer.
template <typename T>
std::string Show(const T& v) {
    if constexpr (requires { v.ToString(); }) {
        return v.ToString();
    } else {
        return ::testing::PrintToString(v);
    }
}

// A failed ASSERT returns from this helper, not from the calling test. An argument that does not
// parse ends the current list, while a wrong value is reported and the list goes on.
template <typename T>
void ExpectValues(const std::vector<ValueCase<T>>& cases) {
    for (const auto& c : cases) {
        auto got = Probe<T>(c.argument);
        ASSERT_TRUE(got.has_value()) << c.argument;
        EXPECT_EQ(*got, c.expected) << c.argument << " gave " << Show(*got);
    }
}

// Components that are not given keep their start value: zero for vectors, identity for a
// quaternion, alpha 1 for a colour. So "(1)" as a quaternion gives 1, 0, 0, 1.
TEST(CommanderEngineTypes, ComponentsFillInOrderFromTheStartValue) {
    ExpectValues<Vector2>({{"(1,2)", {1, 2}}, {"(5)", {5, 0}}, {"\"\"", {0, 0}}, {"\"3 4\"", {3, 4}}});
    ExpectValues<Vector3>(
        {{"(1,2)", {1, 2, 0}}, {"(1,2,3)", {1, 2, 3}}, {"()", {0, 0, 0}}, {"1", {1, 0, 0}}});
    ExpectValues<Vector4>({{"(1,2,3,4)", {1, 2, 3, 4}}});
    ExpectValues<Quaternion>(
        {{"()", Quaternion::Identity()}, {"(1)", {1, 0, 0, 1}}, {"(1,2,3,4)", {1, 2, 3, 4}}});
    ExpectValues<Color>({{"(0.5)", {0.5f, 0, 0, 1}}, {"(1,1,1,0)", {1, 1, 1, 0}}});
    // Rect and Bounds ignore surplus numbers, unlike the vectors, which raise an error for them.
    // For Bounds the first three numbers fill the first vector and the next three the second.
    ExpectValues<Rect>({{"(1,2,3,4,5)", {1, 2, 3, 4}}, {"(1,2)", {1, 2, 0, 0}}});
    ExpectValues<Bounds>({{"(1,2,3,4,6,8)", Bounds({1, 2, 3}, {4, 6, 8})},
                          {"(1,2,3,4,6,8,9)", Bounds({1, 2, 3}, {4, 6, 8})},
                          {"(1,2)", Bounds({1, 2, 0}, {0, 0, 0})}});
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The low byte is then kept without
// clamping, so 300 becomes 300 - 256 = 44, -1 becomes 255 and 1e30 ends as 0. Alpha stays 255
// unless a fourth number is given.
TEST(CommanderEngineTypes, IntegerComponentsRoundHalfToEvenAndColor32KeepsTheLowByte) {
    ExpectValues<Color32>({{"(255,128)", {255, 128, 0, 255}},
                           {"(255,128,0)", {255, 128, 0, 255}},
                           {"(300)", {44, 0, 0, 255}},
                           {"(-1)", {255, 0, 0, 255}},
                           {"(2.5,3.5,0.49)", {2, 4, 0, 255}},
                           {"(1e30)", {0, 0, 0, 255}},
                           {"(1,2,3,4,5)", {1, 2, 3, 4}}});
    // Rounding is the same here, but negative values survive: -1.5 becomes -2.
    ExpectValues<RectOffset>(
        {{"(1.5,2.5,-1.5,7)", {2, 2, -2, 7}}, {"(1,2,3,4,5)", {1, 2, 3, 4}}, {"()", {}}});
}

// Two kinds of failure are told apart by their message. Too many components raise an exception
// whose text is passed on, while an unreadable number gives the plain "parse type" failure,
// quoting the argument without its outer parentheses.
TEST(CommanderEngineTypes, SurplusNumbersRaiseTheIndexErrorAndBadNumbersFail) {
    std::string message;
    EXPECT_FALSE(Probe<Vector2>("(1,2,3)", &message));
    EXPECT_EQ(message, "probe->console method parse argument exception:Invalid Vector2 index! ");
    EXPECT_FALSE(Probe<Vector3>("(1,2,3,4)", &message));
    EXPECT_EQ(message, "probe->console method parse argument exception:Invalid Vector3 index! ");
    EXPECT_FALSE(Probe<Vector4>("(1,2,3,4,5)", &message));
    EXPECT_EQ(message, "probe->console method parse argument exception:Invalid Vector4 index! ");
    EXPECT_FALSE(Probe<Quaternion>("(1,2,3,4,5)", &message));
    EXPECT_EQ(message, "probe->console method parse argument exception:Invalid Quaternion index! ");
    EXPECT_FALSE(Probe<Color>("(1,2,3,4,5,6)", &message));
    EXPECT_EQ(message, "probe->console method parse argument exception:Invalid Color index(4)! ");
    EXPECT_FALSE(Probe<Color32>("(1,red)", &message));
    EXPECT_EQ(message, "probe->console method argument:1,red parse type:Engine::Color32 fail");
    // 1e39 is beyond the range of a float, so it counts as a bad number and not as a surplus one.
    EXPECT_FALSE(Probe<Bounds>("(1,2,1e39)", &message));
    EXPECT_EQ(message, "probe->console method argument:1,2,1e39 parse type:Engine::Bounds fail");
}

// Huge is left out of the registered names; it serves as the rival value for a repeated
// registration.
enum class Layer : int { None = 0, Ground = 1, Water = 2, Air = 4, Huge = 8 };
// The value 2 to the power of 40 needs the 64-bit underlying type and cannot fit an Int32.
enum Plain : std::int64_t { PlainBig = 1ll << 40 };

// Called by more than one test. Repeating it is harmless, because a type's first set of names is
// kept.
void RegisterLayer() {
    RegisterEnum<Layer>(
        {{"None", Layer::None}, {"Ground", Layer::Ground}, {"Water", Layer::Water}, {"Air", Layer::Air}});
}

TEST(CommanderEngineTypes, EnumerationExpressionsReadLeftToRight) {
    RegisterLayer();
    RegisterEnum<Layer>({{"Ground", Layer::Huge}});  // a second registration is ignored
    // The operators have no precedence. "Ground|Water&Water" is (1|2)&2 = 2, and
    // "Water|Ground&Ground" is (2|1)&1 = 1; if & bound tighter, both would give 3. A trailing
    // operator is ignored, so "Air&" stays 4 and is not combined with zero. Numbers may be mixed
    // with names and need not match a member.
    const std::vector<ValueCase<Layer>> ok = {{"1|4", Layer(5)},
                                              {"Ground|Air", Layer(5)},
                                              {"Ground|Water&Water", Layer::Water},
                                              {"Water|Ground&Ground", Layer::Ground},
                                              {"\"\"", Layer::None},
                                              {"Air|", Layer::Air},
                                              {"77", Layer(77)},
                                              {"-1&Water", Layer::Water},
                                              {"Air&", Layer::Air}};
    ExpectValues(ok);
    // Names are case-sensitive, and an operand missing at the front or in the middle is an error,
    // unlike one missing at the end.
    for (const char* bad : {"Missing", "ground", "Ground||Air", "|Air", "1.5", "Air|x"}) {
        std::string message;
        EXPECT_FALSE(Probe<Layer>(bad, &message)) << bad;
        EXPECT_EQ(message, "probe->console method argument:" + std::string(bad) +
                               " parse type:" + Type::Of<Layer>().FullName() + " fail");
    }
    // A hundred thousand operators in one token would expose an evaluation that goes one call
    // deeper for each of them. The result is easy to follow: (1|2)&2 is 2, and every further step
    // leaves it at 2.
    std::string longExpression = "Ground";
    for (int i = 0; i < 50000; ++i)
        longExpression += "|Water&Water";
    EXPECT_EQ(Probe<Layer>(longExpression), Layer::Water);

    RegisterEnum<Plain>({{"PlainBig", PlainBig}});
    std::string message;
    // The name is found, but its value does not fit the Int32 used for evaluation. That raises an
    // exception, so the message differs from the one for an unknown name.
    EXPECT_FALSE(Probe<Plain>("PlainBig", &message));
    EXPECT_EQ(message,
              "probe->console method parse argument exception:Value was either too large or too small for "
              "an Int32. ");
}

TEST(CommanderEngineTypes, ArraysAndListsOfSupportedElementsNest) {
    RegisterLayer();
    EXPECT_EQ(Probe<std::vector<int>>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
    // A bare value without brackets becomes a list of one element.
    EXPECT_EQ(Probe<std::vector<int>>("7"), (std::vector<int>{7}));
    EXPECT_EQ(Probe<std::vector<std::vector<int>>>("[[1,2],[3]]"),
              (std::vector<std::vector<int>>{{1, 2}, {3}}));
    // Elements may be separated by a space as well as by a comma; single quotes keep a space
    // inside one element.
    EXPECT_EQ(Probe<std::list<float>>("[1.5 2]"), (std::list<float>{1.5f, 2}));
    EXPECT_EQ(Probe<std::vector<std::string>>("['a b',c]"), (std::vector<std::string>{"a b", "c"}));
    EXPECT_EQ(Probe<std::vector<Layer>>("[Ground|Air,2]"), (std::vector<Layer>{Layer(5), Layer::Water}));
    EXPECT_EQ(Probe<std::vector<Vector2>>("[(1,2),(3)]"), (std::vector<Vector2>{{1, 2}, {3, 0}}));
    EXPECT_EQ(Probe<std::vector<bool>>("[true,0]"), (std::vector<bool>{true, false}));

    std::string message;
    // Empty brackets do not give an empty list: the argument counts as empty text and fails for an
    // integer list.
    EXPECT_FALSE(Probe<std::vector<int>>("[]", &message));
    EXPECT_EQ(message, "probe->console method argument: parse type:std::vector<std::int32_t> fail");
    // One bad element, at either depth, fails the whole argument.
    EXPECT_FALSE(Probe<std::vector<int>>("[1,x]"));
    EXPECT_FALSE(Probe<std::vector<std::vector<int>>>("[[1],[y]]"));
}

struct NotAnArgument {
    bool operator==(const NotAnArgument&) const = default;
};

// Such a command can still be registered; the failure appears when it is executed. A list takes
// over the problem from its element type.
TEST(CommanderEngineTypes, UnsupportedParameterTypesFailAtEveryExecution) {
    std::string message;
    EXPECT_FALSE(Probe<NotAnArgument>("x", &message));
    EXPECT_EQ(message,
              "probe->console method argument:x parse type:(anonymous namespace)::NotAnArgument fail");
    EXPECT_FALSE(Probe<std::vector<NotAnArgument>>("[x]"));
}

struct Health : Engine::Component {
    int hp = 10;
};
// Not added to any node here, so a search for it on an existing node comes back empty.
struct Armour : Engine::Component {};

using CommanderObjects = TestSupport::RuntimeTest;

// A null result here is a successful conversion: an optional without a value would not compare
// equal to nullptr. The word "null", an unknown node name and a node lacking the component
// therefore all reach the handler as a null pointer.
TEST_F(CommanderObjects, SceneNodesAndComponentsAreFoundByNodeName) {
    Engine::Node* player = Engine::Node::Create("Player");
    Health* health = player->AddComponent<Health>();
    Engine::Node::Create("Rock");

    EXPECT_EQ(Probe<Engine::Node*>("Player"), player);
    EXPECT_EQ(Probe<Engine::Node*>("null"), nullptr);
    EXPECT_EQ(Probe<Engine::Node*>("Nobody"), nullptr);
    EXPECT_EQ(Probe<Health*>("Player"), health);
    EXPECT_EQ(Probe<Health*>("Rock"), nullptr);
    EXPECT_EQ(Probe<Health*>("null"), nullptr);
    EXPECT_EQ(Probe<Health*>("Nobody"), nullptr);
    EXPECT_EQ(Probe<Armour*>("Player"), nullptr);
    // Asking for the base class finds the derived component.
    EXPECT_EQ(Probe<Engine::Component*>("Player"), static_cast<Engine::Component*>(health));
    EXPECT_EQ(Probe<std::vector<Engine::Node*>>("[Player,null,Rock]")->at(0), player);

    // A destroyed node drops out of the lookup at once, and its components with it.
    Engine::Object::Destroy(player);
    EXPECT_EQ(Probe<Engine::Node*>("Player"), nullptr);
    EXPECT_EQ(Probe<Health*>("Player"), nullptr);
}

// Engine type names are resolved by the parser that a Commander builds for itself, without further
// registration.
TEST(CommanderEngineTypes, TheRegistrysParserKnowsTheEngineTypeNames) {
    Commander c;
    const ArgumentsParser& parser = c.Parser();
    const std::vector<std::pair<std::string, Type>> names = {
        {"Vector2", Type::Of<Vector2>()}, {"Vector3", Type::Of<Vector3>()},
        {"Vector4", Type::Of<Vector4>()}, {"Quaternion", Type::Of<Quaternion>()},
        {"Color", Type::Of<Color>()},     {"Color32", Type::Of<Color32>()},
        {"Rect", Type::Of<Rect>()},       {"RectOffset", Type::Of<RectOffset>()},
        {"Bounds", Type::Of<Bounds>()},   {"SceneNode", Type::Of<Engine::Node*>()}};
    for (const auto& [name, type] : names)
        EXPECT_EQ(parser.GetParseType(name), type) << name;
    EXPECT_TRUE(parser.ContainsParse(Type::Of<Health*>()));
    // Enumerations and integer lists do work as command arguments, as the tests above show, yet
    // this parser reports them as unknown. A false answer here does not mean that a command cannot
    // take the type.
    EXPECT_FALSE(parser.ContainsParse(Type::Of<Layer>()));
    EXPECT_FALSE(parser.ContainsParse(Type::Of<std::vector<int>>()));
}

}  // namespace
