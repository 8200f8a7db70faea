#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/event.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "lua_test_util.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/engine_types.hpp"
#include "luabind/state.hpp"
#include "support/runtime_fixture.hpp"

// Methods bound with FastMethod / FastProperty must behave as Method / Property do: the same state is
// bound both ways (in two states) and every call gives the same results and the same messages, with
// the JIT on (the FFI road) and off (the checked road).

namespace {

struct Gauge {
    virtual ~Gauge() = default;
    double Add(double x) { return level += x; }
    int Scale(int factor, bool negate) const { return static_cast<int>(level) * (negate ? -factor : factor); }
    std::uint8_t Shift(std::uint8_t bits) const { return static_cast<std::uint8_t>(bits << 1); }
    bool Positive() const { return level > 0; }
    void Reset() { level = 0; }
    double Level() const { return level; }
    int Fail(int n) {
        ++failures;
        throw std::invalid_argument("cannot take " + std::to_string(n));
    }
    // Wrongly bound as a fast method when Changed has Lua handlers.
    int Ping(int n) {
        Changed.Invoke(n);
        return n;
    }
    double level = 0;
    int failures = 0;
    Engine::Event<int> Changed;
};

// Gauge is not at the start of BigGauge: the fast road must adjust the pointer as the checked one does.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};
struct BigGauge : Padding, Gauge {};

struct Other {
    double Add(double x) { return x; }
};

struct Late {
    int One() const { return 1; }
};

class Meter : public Engine::Component {
  public:
    int Tick(int n) { return ticks += n; }
    int ticks = 0;
};

template <auto F, typename T>
void BindMethod(LuaBind::ClassBuilder<T>& builder, const char* name, bool fast) {
    if (fast) {
        builder.template FastMethod<F>(name);
    } else {
        builder.template Method<F>(name);
    }
}

void Bind(LuaBind::LuaState& state, bool fast) {
    using LuaBind::ClassBuilder;
    ClassBuilder<Gauge> gauge(state, "Core.Test", "Gauge");
    gauge.Constructor<>();
    BindMethod<&Gauge::Add>(gauge, "Add", fast);
    BindMethod<&Gauge::Scale>(gauge, "Scale", fast);
    BindMethod<&Gauge::Shift>(gauge, "Shift", fast);
    BindMethod<&Gauge::Positive>(gauge, "Positive", fast);
    BindMethod<&Gauge::Reset>(gauge, "Reset", fast);
    BindMethod<&Gauge::Fail>(gauge, "Fail", fast);
    if (fast) {
        gauge.FastProperty<&Gauge::Level>("Level");
    } else {
        gauge.Property<&Gauge::Level>("Level");
    }
    gauge.Property<&Gauge::failures>("failures")
        .FastMethod<&Gauge::Ping>("Ping")
        .Event<&Gauge::Changed>("Changed");
    ClassBuilder<BigGauge>(state, "Core.Test", "BigGauge").Base<Gauge>().Constructor<>();
    ClassBuilder<Other>(state, "Core.Test", "Other").Constructor<>().Method<&Other::Add>("Add");
    LuaBind::RegisterEngineTypes(state);
    ClassBuilder<Meter> meter(state, "Core.Test", "Meter");
    meter.Base<Engine::Component>();
    BindMethod<&Meter::Tick>(meter, "Tick", fast);
}

class LuaBindFastCalls : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Bind(checked, false);
        Bind(fast, true);
        node = Engine::Node::Create("meters");
        for (LuaBind::LuaState* state : {&checked, &fast}) {
            LuaBind::Push(state->L(), node->AddComponent<Meter>());
            lua_setglobal(state->L(), "meter");
            Engine::Node* gone = Engine::Node::Create("gone");
            LuaBind::Push(state->L(), gone->AddComponent<Meter>());
            lua_setglobal(state->L(), "goneMeter");
            Engine::Object::Destroy(gone);
        }
        // Each case's code runs many times in one loop, so that the JIT compiles the calls, then once.
        const char* prelude = R"(
            g = Core.Test.Gauge.New()
            big = Core.Test.BigGauge.New()
            function repeated(f)
              local ok, r1, r2
              for i = 1, 300 do ok, r1, r2 = pcall(f) end
              return ok, r1, r2
            end
        )";
        EXPECT_EQ(LuaTest::Run(checked, prelude), "");
        EXPECT_EQ(LuaTest::Run(fast, prelude), "");
    }
    void TearDown() override {
        if (node) Engine::Object::Destroy(node);
        RuntimeTest::TearDown();
    }
    // The results of `code` in both states, with the fast state's JIT `on`.
    void ExpectSame(const std::string& code, bool jitOn) {
        EXPECT_EQ(LuaTest::Run(fast, jitOn ? "jit.on()" : "jit.off()"), "");
        std::string once = "return " + code;
        std::string looped = "return repeated(function() return " + code + " end)";
        for (const std::string& lua : {looped, once}) {
            std::string want = LuaTest::Run(checked, lua);
            EXPECT_EQ(LuaTest::Run(fast, lua), want) << lua << (jitOn ? " (JIT on)" : " (JIT off)");
        }
    }

    LuaBind::LuaState checked;
    LuaBind::LuaState fast;
    Engine::Node* node = nullptr;
};

TEST_F(LuaBindFastCalls, TheFastRoadIsTakenOnlyWithTheJitOn) {
    const char* kind = "return debug.getinfo(Core.Test.Gauge.Add).what, debug.getinfo(g.Add).what";
    EXPECT_EQ(LuaTest::Run(checked, kind), "C,C");
    EXPECT_EQ(LuaTest::Run(fast, kind), "Lua,Lua");
    EXPECT_EQ(LuaTest::Run(fast, "jit.off()"), "");
    EXPECT_EQ(LuaTest::Run(fast, kind), "C,C");
    // Turning the JIT off for one function only leaves the whole of it on.
    EXPECT_EQ(LuaTest::Run(fast, "jit.on() jit.off(function() end)"), "");
    EXPECT_EQ(LuaTest::Run(fast, kind), "Lua,Lua");
    // A class registered while the JIT is off follows when it comes on.
    EXPECT_EQ(LuaTest::Run(fast, "jit.off()"), "");
    LuaBind::ClassBuilder<Late>(fast, "Core.Test", "Late").FastMethod<&Late::One>("One");
    const char* late = "return debug.getinfo(Core.Test.Late.One).what";
    EXPECT_EQ(LuaTest::Run(fast, late), "C");
    EXPECT_EQ(LuaTest::Run(fast, "jit.on()"), "");
    EXPECT_EQ(LuaTest::Run(fast, late), "Lua");
    // What getmetatable gives still prints as before and does not open the metatable.
    EXPECT_EQ(LuaTest::Run(fast, "return tostring(getmetatable(g)), getmetatable(getmetatable(g))"),
              "locked,locked");
}

TEST_F(LuaBindFastCalls, ResultsEqualTheCheckedRoad) {
    const char* cases[] = {
        "g:Add(2.5), g:Add(-1), g.Level, g:Positive()",
        "g:Scale(3, true), g:Scale(2, false), g:Shift(100)",
        "Core.Test.Gauge.Add(g, 1), Core.Test.Gauge.Scale(g, 1, false)",
        "select('#', g:Reset()), g.Level, g:Positive()",
        "g:Add('4'), g:Scale('2', false)",  // numeric strings convert, as on the checked road
        "big:Add(2), big.Level, big:Scale(2, true), Core.Test.Gauge.Add(big, 1)",
        "meter:Tick(2)",
    };
    for (bool jitOn : {true, false}) {
        for (const char* code : cases)
            ExpectSame(code, jitOn);
    }
}

TEST_F(LuaBindFastCalls, BadCallsGiveTheCheckedRoadsMessages) {
    const char* cases[] = {
        // self
        "g.Add(nil, 1)",
        "g.Add(5, 1)",
        "g.Add('text', 1)",
        "g.Add({}, 1)",
        "g.Add(setmetatable({}, {__metatable = getmetatable(g)}), 1)",
        "g.Add(Core.Test.Other.New(), 1)",
        "g.Add(newproxy(true), 1)",
        "g.Add(io.stdout, 1)",
        "g.Positive(Core.Test.Gauge)",
        "goneMeter:Tick(1)",
        "meter.Tick(goneMeter, 1)",
        "Core.Test.Gauge.Level",  // a property read on the class table
        // arguments
        "g:Add()",
        "g:Add(1, 2)",
        "g:Add(1, nil)",
        "g:Add(true)",
        "g:Add('x')",
        "g:Scale(1.5, true)",
        "g:Scale(2 ^ 40, true)",
        "g:Scale(0 / 0, true)",
        "g:Scale(1, 1)",
        "g:Scale(1)",
        "g:Shift(-1)",
        "g:Shift(256)",
        "g:Reset(1)",
        // exceptions: raised as on the checked road, and the method ran once per call
        "g:Fail(7)",
        "g.failures",
    };
    for (bool jitOn : {true, false}) {
        for (const char* code : cases)
            ExpectSame(code, jitOn);
    }
    // Every message names the script's position, not the wrapper's.
    EXPECT_EQ(LuaTest::Run(fast, "jit.on() g:Scale(1.5, true)")
                  .rfind("error: test:1: bad argument #1 to 'Core.Test.Gauge.Scale' (integer expected", 0),
              0u);
    EXPECT_EQ(LuaTest::Run(fast, "g:Fail(3)")
                  .rfind("error: test:1: Core.Test.Gauge.Fail: invalid_argument: cannot take 3", 0),
              0u);
}

TEST_F(LuaBindFastCalls, ADestroyedEngineObjectErrorsOnTheFastRoad) {
    EXPECT_EQ(
        LuaTest::Run(fast,
                     "local n = 0 for i = 1, 300 do meter:Tick(1) n = n + (meter.enabled and 1 or 0) end "
                     "return meter:Tick(0), n"),
        "300,300");
    Engine::Object::Destroy(node);
    node = nullptr;
    struct Case {
        const char* lua;
        const char* message;
    };
    const Case cases[] = {
        {"for i = 1, 300 do meter:Tick(1) end",
         "error: test:1: 'Core.Test.Meter.Tick': the object of type 'Core.Test.Meter' has been destroyed"},
        {"for i = 1, 300 do local e = meter.enabled end",
         "error: test:1: 'Engine.Component.enabled': the object of type 'Core.Test.Meter' has been "
         "destroyed"},
    };
    for (const Case& c : cases) {
        std::string result = LuaTest::Run(fast, c.lua);
        EXPECT_EQ(result.rfind(c.message, 0), 0u) << result;
    }
}

#ifndef NDEBUG
TEST_F(LuaBindFastCalls, DebugBuildsRefuseAFastMethodThatCallsIntoLua) {
    EXPECT_EQ(LuaTest::Run(fast, "return g:Ping(1)"), "1");
    // The handler does not run (and the log says why).
    EXPECT_EQ(LuaTest::Run(fast, "g.Changed:Add(function() ran = true end) return g:Ping(2), ran"), "2,nil");
}
#endif

}  // namespace
