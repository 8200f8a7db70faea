/*
 * Binds a small C++ class, a class derived from it, an engine component and a function library
 * into Lua, then runs snippets through LuaTest::Run and compares the text that comes back: the
 * returned values joined by commas, or a message starting with "error:". Bind does the
 * registration for both fixtures and for the fresh states of the first-use test. Plain objects are
 * exercised on a bare LuaState, while engine objects need the runtime fixture around the state.
 * The static members of Counter live as long as the process, so what one test leaves in them is
 * seen by the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/event.hpp"
#include "engine/node.hpp"
#include "lua_test_util.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/class_tables.hpp"
#include "luabind/engine_types.hpp"
#include "luabind/object_box.hpp"
#include "luabind/state.hpp"
#include "support/runtime_fixture.hpp"

namespace {

// Instance and static functions, overloads, fields and events for Bind to expose. The bodies are
// trivial so that an expected result can be worked out by hand, and the destructor is virtual
// because SpecialCounter derives from it.
struct Counter {
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    virtual ~Counter() = default;

    // Stores the new total before raising Changed, so a handler that reads the object sees the
    // same number it is passed.
    int Add(int n) {
        value += n;
        Changed.Invoke(value);
        return value;
    }
    // Getter and setter share one name, so Bind has to select each with a static_cast to its exact
    // signature.
    std::string Label() const { return label; }
    void Label(std::string text) { label = std::move(text); }
    int Value() const { return value; }
    // The string_view carries its length, so zero bytes inside the Lua string survive into the
    // result.
    std::string Echo(std::string_view bytes, const Engine::Vector3& v) const {
        return std::string(bytes) + "|" + v.ToString();
    }
    std::string ToString() const { return "Counter(" + std::to_string(value) + ")"; }

    static int Twice(int x) { return 2 * x; }
    static int Limit() { return limit; }
    static void Limit(int n) { limit = n; }
    // The object belongs to this function and is made on the first call. Later calls return the
    // same address, which is what lets Lua find two reads of Global equal, and no Lua state may
    // delete it.
    static Counter* Global() {
        static Counter global(100);
        return &global;
    }
    // Lets a test see a C++ exception arrive in Lua as an error that carries the function's name
    // and the exception's text.
    static void Fail() { throw std::invalid_argument("always fails"); }
    // The three forms differ in argument count and type: none, one integer, or a string with a
    // boolean. A single 1.5 therefore fits none of them.
    static std::string Form() { return "none"; }
    static std::string Form(int n) { return "int " + std::to_string(n); }
    static std::string Form(const std::string& s, bool b) { return "string " + s + (b ? " true" : " false"); }

    int value = 0;
    std::string label = "counter";
    Engine::Event<int> Changed;
    // Shared by all states in the process. A script that assigns Limit changes it for later tests
    // too, unless they set it back.
    static inline int limit = 3;
    // The event outlives the Lua states, so a handler added from a script has to be removed before
    // its state closes.
    static Engine::Event<bool>& Switched() {
        static Engine::Event<bool> event;
        return event;
    }
};

// Has only the implicit default constructor, so a new one starts with value 0 and label "counter"
// from the base.
struct SpecialCounter : Counter {
    int Special() const { return 42; }
};

// A component whose only work is to count calls, which shows that a call from Lua reached this
// very object. It is made by AddComponent and not from Lua.
class Probe : public Engine::Component {
  public:
    int Hit() { return ++hits; }
    int hits = 0;
};

// Registers the same set of classes in whichever state it is given, so it can run once for each
// new state. The names in Core.Test are compared as a whole by the first-use test: a class added
// there changes that expected list.
void Bind(LuaBind::LuaState& state) {
    using LuaBind::ClassBuilder;
    // Value is bound with a getter alone and refuses writes, while value names the field twice,
    // for reading and for writing. Global and Limit are built from static functions and so are
    // read on the class itself, not on an instance.
    ClassBuilder<Counter>(state, "Core.Test", "Counter")
        .Constructor<int>()
        .Method<&Counter::Add>("Add")
        .Method<&Counter::Echo>("Echo")
        .Property<&Counter::Value>("Value")
        .Property<static_cast<std::string (Counter::*)() const>(&Counter::Label),
                  static_cast<void (Counter::*)(std::string)>(&Counter::Label)>("Label")
        .Property<&Counter::value, &Counter::value>("value")
        .Event<&Counter::Changed>("Changed")
        .Event<&Counter::Switched>("Switched")
        .Function<&Counter::Twice>("Twice")
        .Function<&Counter::Fail>("Fail")
        .Overloads<static_cast<std::string (*)()>(&Counter::Form),
                   static_cast<std::string (*)(int)>(&Counter::Form),
                   static_cast<std::string (*)(const std::string&, bool)>(&Counter::Form)>("Form")
        .Property<&Counter::Global>("Global")
        .Property<static_cast<int (*)()>(&Counter::Limit), static_cast<void (*)(int)>(&Counter::Limit)>(
            "Limit");
    ClassBuilder<SpecialCounter>(state, "Core.Test", "SpecialCounter")
        .Base<Counter>()
        .Constructor<>()
        .Method<&SpecialCounter::Special>("Special");
    // Registers the engine's own types, among them the component base that Probe names next and
    // the Vector3 that Echo takes.
    LuaBind::RegisterEngineTypes(state);
    ClassBuilder<Probe>(state, "Core.Test", "Probe").Base<Engine::Component>().Method<&Probe::Hit>("Hit");
    // The same function once more, this time in a plain library, so that the advice to call with
    // '.' is tested outside a class as well.
    LuaBind::Library(state, "Core", "Maths").Function<&Counter::Twice>("Twice");
}

// Gives each test a new state with the classes bound. Only the Lua side is new: the statics of
// Counter keep their values.
class LuaBindClasses : public ::testing::Test {
  protected:
    void SetUp() override { Bind(state); }
    LuaBind::LuaState state;
};

TEST_F(LuaBindClasses, MembersOfEveryKind) {
    // The call runs first and makes 5 + 2 = 7, so the two reads after it, through the getter and
    // through the field, also give 7.
    EXPECT_EQ(
        LuaTest::Run(state, "local c = Core.Test.Counter.New(5) return c:Add(2), c.Value, c.value, c.Label"),
        "7,7,7,counter");
    // Lua receives the escape \0, so the label is three bytes long: x, zero, y. The field is set
    // to 9 and Add(1) returns 10.
    EXPECT_EQ(
        LuaTest::Run(
            state,
            "local c = Core.Test.Counter.New(1) c.Label = 'x\\0y' c.value = 9 return #c.Label, c:Add(1)"),
        "3,10");
    EXPECT_EQ(LuaTest::Run(state, "return Core.Test.Counter.Twice(21), Core.Maths.Twice(4)"), "42,8");
    // The length is 3 bytes for 'a\0b', 1 for the bar and 18 for "(1.00, 2.00, 3.00)", 22 in all.
    // A string cut at the zero byte would give 20.
    EXPECT_EQ(
        LuaTest::Run(
            state,
            "local c = Core.Test.Counter.New(1) return c:Echo('a\\0b', Engine.Vector3.New(1, 2, 3)):len()"),
        "22");
    EXPECT_EQ(LuaTest::Run(state, "Core.Test.Counter.Limit = 8 return Core.Test.Counter.Limit"), "8");
    // Checks on the C++ side that the assignment reached the static variable and did not just put
    // a field into the class table.
    EXPECT_EQ(Counter::limit, 8);
    EXPECT_EQ(
        LuaTest::Run(
            state,
            "return Core.Test.Counter.Global.value, Core.Test.Counter.Global == Core.Test.Counter.Global"),
        "100,true");
    // Bind does not list ToString, yet tostring uses it.
    EXPECT_EQ(LuaTest::Run(state, "return tostring(Core.Test.Counter.New(4))"), "Counter(4)");
}

TEST_F(LuaBindClasses, OverloadsPickTheFormThatTakesTheArguments) {
    EXPECT_EQ(LuaTest::Run(state, "local F = Core.Test.Counter.Form return F(), F(3), F('s', true)"),
              "none,int 3,string s true");
    // The integer form refuses a fraction and the other two want a different number of arguments,
    // so the error lists what was passed.
    EXPECT_NE(LuaTest::Run(state, "return Core.Test.Counter.Form(1.5)")
                  .find("no form of 'Core.Test.Counter.Form' takes (number 1.5)"),
              std::string::npos);
}

// Object identities beyond LuaJIT's 47-bit light userdata: above 2^47, and with a tag in the top byte
// as arm64 heap pointers carry. LuaJIT keeps such light userdata in a small table of address segments
// and fails ("bad light userdata pointer") after a few hundred distinct high parts, so identities must
// not be keyed by their address as light userdata. Each keeps its own userdata, found again.
struct TaggedIdentities {
    // The one real object behind all the identities. They share its ownership and differ only in
    // the address used as a key.
    std::shared_ptr<Counter> object;
    int count = 0;
    // Counts the identities that came back as a different userdata, or as the same userdata as
    // their neighbour.
    int mismatches = 0;
};

// Runs under lua_cpcall, which turns a Lua error into a status code and passes the run as light
// userdata in slot 1. The first loop pushes each identity and stores it. The second pushes them
// all again and compares each with what was stored, once many others have been pushed in between.
int PushTaggedIdentities(lua_State* L) {
    auto& run = *static_cast<TaggedIdentities*>(lua_touserdata(L, 1));
    auto push = [&](int i) {
        // Odd numbers are shifted into bits 48 to 55 and even ones into the top byte: 1 sets bit
        // 48, 2 sets bit 57. Up to 255 the high parts are distinct and not zero. At 256 the shift
        // by 56 would push the only set bit out and leave the plain address.
        auto high = static_cast<std::uintptr_t>(i) << (i % 2 ? 48 : 56);
        auto bits = reinterpret_cast<std::uintptr_t>(run.object.get()) | high;
        // This shared_ptr constructor shares ownership of the object but holds the made-up
        // address. That address serves only as an identity and must not be dereferenced, which is
        // why the real pointer is passed separately below.
        std::shared_ptr<void> identity(run.object, reinterpret_cast<void*>(bits));
        LuaBind::PushSharedObject(L, identity, run.object.get(), LuaBind::TypeOf<Counter>());
    };
    lua_newtable(L);
    for (int i = 1; i <= run.count; ++i) {
        push(i);
        lua_rawseti(L, -2, i);
    }
    for (int i = 1; i <= run.count; ++i) {
        push(i);
        lua_rawgeti(L, -2, i);
        // Fetches a neighbour that must be a different userdata. The first entry has none before
        // it, so it is compared with the last.
        lua_rawgeti(L, -3, i == 1 ? run.count : i - 1);
        // The stack now holds, from the top, the neighbour, the stored userdata and the one just
        // pushed. The last two must be the same and the first two must differ. The raw comparison
        // keeps metamethods out of it.
        if (!lua_rawequal(L, -3, -2) || lua_rawequal(L, -2, -1)) ++run.mismatches;
        lua_pop(L, 3);
    }
    // Takes the table off the stack and keeps its userdata reachable for the script that runs
    // next.
    lua_setglobal(L, "tagged");
    return 0;
}

TEST_F(LuaBindClasses, ObjectIdentitiesBeyondTheLightUserdataRange) {
    // 255 is the largest count for which the shifts in PushTaggedIdentities give distinct high
    // parts.
    TaggedIdentities run{std::make_shared<Counter>(1), 255};
    ASSERT_EQ(lua_cpcall(state.L(), PushTaggedIdentities, &run), 0) << lua_tostring(state.L(), -1);
    EXPECT_EQ(run.mismatches, 0);
    // All entries lead to the one Counter that starts at 1, so Add(1) through the first shows as 2
    // through the last. As objects in Lua they are still unequal, because their identities differ.
    EXPECT_EQ(LuaTest::Run(state, "return tagged[1]:Add(1), tagged[2] == tagged[3], tagged[255].value"),
              "2,false,2");
}

TEST_F(LuaBindClasses, BaseMembersAreReachableThroughTheDerivedClass) {
    EXPECT_EQ(
        LuaTest::Run(state, "local s = Core.Test.SpecialCounter.New() return s:Special(), s:Add(3), s.Label"),
        "42,3,counter");
    // Only asks that Limit exists, since its number may have been changed by an earlier test in
    // the same process.
    EXPECT_EQ(LuaTest::Run(state,
                           "return Core.Test.SpecialCounter.Twice(5), Core.Test.SpecialCounter.Limit ~= nil"),
              "10,true");
    // A derived object is accepted where the base class is expected.
    EXPECT_EQ(
        LuaTest::Run(state, "local s = Core.Test.SpecialCounter.New() return Core.Test.Counter.Add(s, 2)"),
        "2");
    EXPECT_EQ(LuaTest::Run(state, "return Core.Test.Probe.New"), "nil");  // no constructor registered
}

TEST_F(LuaBindClasses, EventsAddAndRemoveLuaHandlers) {
    // The first Add passes 1 to both handlers, giving "1" and "o1". With onChange removed the
    // second Add gives only "o2", and the third finds no handler. The owned handler has to be
    // removed with the same owner it was added with.
    EXPECT_EQ(LuaTest::Run(state, R"(
        local c = Core.Test.Counter.New(0)
        local seen = {}
        local owner = {name = 'o'}
        local function onChange(v) seen[#seen + 1] = v end
        local function onChangeOwned(self, v) seen[#seen + 1] = self.name .. v end
        c.Changed:Add(onChange)
        c.Changed:Add(onChangeOwned, owner)
        c:Add(1)
        c.Changed:Remove(onChange)
        c:Add(1)
        c.Changed:Remove(onChangeOwned, owner)
        c:Add(1)
        return table.concat(seen, ' ')
    )"),
              "1 o1 o2");
    // A static event, raised by the host.
    EXPECT_EQ(
        LuaTest::Run(state, "function onSwitch(v) switched = v end Core.Test.Counter.Switched:Add(onSwitch)"),
        "");
    // Raised from C++ with no script running; the handler leaves its argument in a global that the
    // next snippet reads.
    Counter::Switched().Invoke(true);
    EXPECT_EQ(LuaTest::Run(state, "Core.Test.Counter.Switched:Remove(onSwitch) return switched"), "true");
    // The event is static, so a handler left behind would outlive this state and be called by a
    // later Invoke.
    EXPECT_TRUE(Counter::Switched().Empty());
}

TEST_F(LuaBindClasses, BadCallsNameTheFunctionTheArgumentAndTheType) {
    struct Case {
        const char* lua;
        const char* message;
    };
    // With ':' Lua passes the table before the dot as an extra first argument. Counter:Twice(1)
    // therefore has two arguments and fails on the count, while Counter:Twice() has the right
    // count and fails on the type. Add(2) called with '.' shows the reverse: 2 lands in the place
    // of self. Self is not counted, so the table given to Echo is argument #2.
    const Case cases[] = {
        {"Core.Test.Counter.Twice('x')",
         "bad argument #1 to 'Core.Test.Counter.Twice' (integer expected, got string)"},
        {"Core.Test.Counter.Twice(1.5)",
         "bad argument #1 to 'Core.Test.Counter.Twice' (integer expected, got number 1.5)"},
        {"Core.Test.Counter.Twice()",
         "wrong number of arguments to 'Core.Test.Counter.Twice' (1 expected, got 0)"},
        {"Core.Test.Counter.Twice(1, 2)",
         "wrong number of arguments to 'Core.Test.Counter.Twice' (1 expected, got 2)"},
        {"Core.Test.Counter.New(1).Add(2)",
         "bad self to 'Core.Test.Counter.Add' (Core.Test.Counter expected, got number"},
        {"Core.Test.Counter.New(1):Echo('a', {x = 1})",
         "bad argument #2 to 'Core.Test.Counter.Echo' (Engine.Vector3 expected, got table)"},
        {"Core.Test.Counter.Add(Core.Test.Probe, 1)",
         "bad self to 'Core.Test.Counter.Add' (Core.Test.Counter expected, got table"},
        {"Core.Test.Counter.New(1).Value = 3", "property 'Core.Test.Counter.Value' is read-only"},
        {"Core.Test.Counter.New(1).Nope = 3", "'Core.Test.Counter' has no property 'Nope' to set"},
        {"Core.Test.Counter.Fail()", "Core.Test.Counter.Fail: invalid_argument: always fails"},
        // A whole number out of the type's range says the range.
        {"Core.Test.Counter.Twice(2^40)",
         "bad argument #1 to 'Core.Test.Counter.Twice' (integer from -2147483648 to 2147483647 expected, got "
         "number 1099511627776)"},
        // A property write names the property and its class.
        {"Core.Test.Counter.New(1).value = 2^40",
         "bad value for property 'value' of 'Core.Test.Counter' (integer from -2147483648 to 2147483647 "
         "expected, got number 1099511627776)"},
        {"Core.Test.Counter.New(1).Label = {}",
         "bad value for property 'Label' of 'Core.Test.Counter' (string expected, got table)"},
        {"Core.Test.Counter.Limit = 'many'",
         "bad value for property 'Limit' of 'Core.Test.Counter' (integer expected, got string)"},
        // A function without self called with ':' is told to use '.', whatever the error.
        {"Core.Test.Counter:Twice(1)",
         "wrong number of arguments to 'Core.Test.Counter.Twice' (1 expected, got 2; call it with '.')"},
        {"Core.Test.Counter:Twice()",
         "bad argument #1 to 'Core.Test.Counter.Twice' (integer expected, got table; call it with '.')"},
        {"Core.Test.Counter:Form(1)",
         "no form of 'Core.Test.Counter.Form' takes (table, number 1); call it with '.'"},
        {"Core.Maths:Twice(1)", "(1 expected, got 2; call it with '.')"},
        {"Core.Test.Counter.Twice({})", "(integer expected, got table)"},
        {"Core.Test.Counter.New(1).Changed:Add(5)",
         "bad argument #1 to 'Core.Test.Counter.Changed:Add' (function expected"},
    };
    for (const Case& c : cases) {
        // The message is searched for anywhere in the result, because some expected texts are only
        // the part that matters. The position is checked apart from it and must stand at the very
        // start.
        std::string result = LuaTest::Run(state, c.lua);
        EXPECT_NE(result.find(c.message), std::string::npos) << c.lua << "\n -> " << result;
        EXPECT_EQ(result.rfind("error: test:1:", 0), 0u) << "position of the caller: " << result;
    }
}

// A class's members are set up when it is first used. Each snippet runs as the first use of the classes
// in a new state, and again in a state where every class is set up: the results (values and error texts
// with their positions) are the same.
TEST_F(LuaBindClasses, AClassFirstUsedBehavesAsOneSetUpBefore) {
    // The checks at the end refer to entries 2 and 12 by index, so a snippet inserted before them
    // shifts those numbers.
    const char* snippets[] = {
        "return Core.Test.Counter.Twice(21)",
        "return Core.Test.Counter.Limit",
        "Core.Test.Counter.Limit = 'many'",
        "Core.Test.Counter.Twice = 1 return rawget(Core.Test.Counter, 'Twice')",
        "Core.Test.Counter.Extra = 5 return rawget(Core.Test.Counter, 'Extra')",
        "return Core.Test.Counter.Nothing",
        "return Core.Test.Counter.Global.value",
        "return Core.Test.SpecialCounter.Twice(5), Core.Test.SpecialCounter.New():Add(3)",
        "return Core.Test.Counter.Add(Core.Test.SpecialCounter.New(), 2)",
        "Core.Test.Counter.New(1).Value = 3",
        "return Core.Maths:Twice(1)",
        "return pushed:Add(1), pushed.Label",
        "local n = {} for k in pairs(Core.Test) do n[#n + 1] = k end table.sort(n) return table.concat(n, ' "
        "')",
        "return getmetatable(Core.Test.Counter) ~= nil, type(Core.Test.Counter.New)",
    };
    auto pushed = std::make_shared<Counter>(10);
    // Returns one result per snippet. The flag decides whether the pending classes are set up
    // before the snippet or left for their first use.
    auto results = [&](bool setUpFirst) {
        std::vector<std::string> out;
        for (const char* snippet : snippets) {
            // A new state for each snippet, because running one sets up the classes it touches and
            // the next would no longer be a first use.
            LuaBind::LuaState fresh;
            Bind(fresh);
            if (setUpFirst) LuaBind::ApplyAllPending(fresh.L());
            // An instance that reaches Lua from C++ before any script touched its class.
            LuaBind::Stack<std::shared_ptr<Counter>>::Push(fresh.L(), pushed);
            lua_setglobal(fresh.L(), "pushed");
            // The limit and the pushed object outlive the states and are put back each time.
            // Without this, pushed:Add(1) would give 11 in the first pass and 12 in the second.
            Counter::limit = 3;
            pushed->value = 10;
            out.push_back(LuaTest::Run(fresh, snippet));
        }
        return out;
    };
    const auto firstUse = results(false);
    const auto setUp = results(true);
    for (std::size_t i = 0; i < std::size(snippets); ++i)
        EXPECT_EQ(firstUse[i], setUp[i]) << snippets[i];
    // Equal results could both be wrong, so two of them are also compared with known text.
    EXPECT_EQ(setUp[2].rfind("error: test:1: bad value for property 'Limit'", 0), 0u) << setUp[2];
    // The order of pairs is not defined, so the snippet sorts the names. A class not yet set up
    // has to be listed too.
    EXPECT_EQ(setUp[12], "Counter Probe SpecialCounter");
}

// The state is held by pointer so that it can be made after the runtime starts and closed before
// it stops.
class LuaBindEngineObjects : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        state = std::make_unique<LuaBind::LuaState>();
        Bind(*state);
    }
    void TearDown() override {
        // Closed before the base TearDown, so that whatever the state releases is released while
        // the runtime is still up.
        state.reset();
        RuntimeTest::TearDown();
    }
    std::unique_ptr<LuaBind::LuaState> state;
};

TEST_F(LuaBindEngineObjects, AreWeakAndComparedByIdentity) {
    Engine::Node* node = Engine::Node::Create("probe-node");
    Probe* probe = node->AddComponent<Probe>();
    // The object is pushed once as a raw pointer and once as a handle. Both have to yield the same
    // userdata, which rawequal confirms without the help of a metamethod.
    LuaBind::Push(state->L(), probe);
    lua_setglobal(state->L(), "p");
    LuaBind::Push(state->L(), Engine::Handle<Probe>(probe));
    lua_setglobal(state->L(), "q");
    EXPECT_EQ(LuaTest::Run(*state, "return p:Hit(), p == q, rawequal(p, q), tostring(p)"),
              "1,true,true,probe-node (Core.Test.Probe)");

    // Destroying the node takes its components along, and the script sees this at once, before
    // another frame has run.
    Engine::Object::Destroy(node);
    EXPECT_EQ(LuaTest::Run(*state, "return tostring(p)"), "null");
    // Passed as an argument, a destroyed object arrives as an empty handle (the engine's null).
    LuaBind::Push(state->L(), Engine::Handle<Probe>(probe));
    // A new push of the destroyed object gives nil, while the userdata already held in p stays
    // what it is and converts to an empty handle. The pointer can still be used here because the
    // storage is reclaimed only by the frames run further down.
    EXPECT_TRUE(lua_isnil(state->L(), -1));
    lua_getglobal(state->L(), "p");
    EXPECT_TRUE(LuaBind::Stack<Engine::Handle<Probe>>::Check(state->L(), -1).IsEmpty());
    lua_settop(state->L(), 0);
    std::string result = LuaTest::Run(*state, "return p:Hit()");
    EXPECT_NE(result.find("'Core.Test.Probe.Hit': the object of type 'Core.Test.Probe' has been destroyed"),
              std::string::npos)
        << result;
    Frames(2);  // storage reclaimed
    // The error must stay the same once the storage is gone, so it cannot depend on reading the
    // object.
    EXPECT_NE(LuaTest::Run(*state, "return p:Hit()").find("has been destroyed"), std::string::npos);
    // Through a property the position is still the script's.
    EXPECT_EQ(LuaTest::Run(*state, "return p.enabled")
                  .rfind("error: test:1: 'Engine.Component.enabled': the object", 0),
              0u);
}

TEST_F(LuaBindEngineObjects, EngineTypesThroughTheirBases) {
    Engine::Node* root = Engine::Node::Create("root");
    root->AddComponent<Probe>();
    LuaBind::Push(state->L(), root->GetComponent<Probe>());
    lua_setglobal(state->L(), "probe");
    // The node is created as a child of root, found again under its new name and compared with the
    // original, which shows that separate calls return equal objects. Its world y is 2, the same
    // as the local one.
    EXPECT_EQ(LuaTest::Run(*state, R"(
        local n = Engine.Node.Create('child', probe.node)
        n.localPosition = Engine.Vector3.New(1, 2, 3)
        n.name = 'renamed'
        local found = probe.node:FindChild('renamed')
        return found == n, n.parent == probe.node, n.position.y, probe.node.childCount, probe.enabled, n:GetInstanceID() > 0
    )"),
              "true,true,2,1,true,true");
    // The rename made in Lua is visible through the C++ node, so both sides work on one object.
    EXPECT_EQ(root->GetChild(0)->Name(), "renamed");
    // The count falls to 0 within the same script, without waiting for a frame.
    EXPECT_EQ(
        LuaTest::Run(*state, "Engine.Object.Destroy(probe.node:GetChild(0)) return probe.node.childCount"),
        "0");
}

}  // namespace
