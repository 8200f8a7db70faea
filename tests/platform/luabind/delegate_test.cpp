/*
 * Turns Lua functions into C++ callbacks with MakeCallback and follows them through their life:
 * calls with and without a self, equality, errors, release and use after the state has closed. The
 * reference behind a callback is shared by its copies and given up with the last one, or later
 * through ReleasePending when that happens on another thread. The factory test makes the same
 * callbacks from a type known only at run time. The last test covers FunctionCall, which pushes
 * arguments one by one and has to restore the stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "base/delegate.hpp"
#include "base/event.hpp"
#include "lua_test_util.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/state.hpp"
#include "support/log_capture.hpp"

namespace {

using LuaBind::LuaFunction;
using LuaBind::LuaRef;
using LuaBind::LuaState;
using LuaBind::LuaTable;

// A host callback class constructible from a delegate, like the host's completion actions.
struct Completion {
    using Callback = Engine::Delegate<void(bool, const std::string&)>;
    Completion() = default;
    // Takes the delegate that runs the Lua function; the signature for it comes from the
    // specialization below.
    explicit Completion(Callback c) : callback(std::move(c)) {}
    Callback callback;
};

}  // namespace

// Tells the binding which arguments a Completion passes, since the class is not a delegate itself.
// A specialization has to stand in a scope that encloses the template's own namespace, so the
// unnamed namespace is closed before it and opened again after it.
template <>
struct LuaBind::DelegateSignature<Completion> {
    using type = void(bool, const std::string&);
};

namespace {

// The LuaRef holds the value by itself, so the stack slot can be popped at once and the depth
// stays as it was.
LuaRef Global(LuaState& state, const char* name) {
    lua_getglobal(state.L(), name);
    LuaRef ref(state.L(), -1);
    lua_pop(state.L(), 1);
    return ref;
}

// Lua code to count whether `name` has been collected: weak[name] is nil once it is.
bool Collected(LuaState& state, const char* name) {
    // Needs a global table named weak with weak values. An entry vanishes only when nothing else,
    // such as a global or a delegate, holds the value.
    return LuaTest::Run(state, std::string("collectgarbage() collectgarbage() return weak['") + name +
                                   "'] == nil") == "true";
}

TEST(LuaBindDelegates, CallLuaFunctionsWithAndWithoutSelf) {
    LuaState state;
    LuaTest::Run(state, R"(
        log = {}
        function plain(res, data) log[#log + 1] = tostring(res) .. ':' .. data end
        function method(self, res, data) log[#log + 1] = self.name .. ':' .. data end
        owner = {name = 'owner'}
        function square(x) return x * x end
    )");
    auto plain = LuaBind::MakeCallback<Completion>(Global(state, "plain"));
    auto method = LuaBind::MakeCallback<Completion>(Global(state, "method"), Global(state, "owner"));
    // The length of 3 keeps the zero byte: "true:" has 5 characters and the data 3, which gives
    // the 8 checked below.
    plain.callback(true, std::string("a\0b", 3));
    // The owner is passed as the first Lua argument, ahead of the two from C++, so the method can
    // read its name.
    method.callback(false, "x");
    EXPECT_EQ(LuaTest::Run(state, "return #log[1], log[2]"), "8,owner:x");

    auto square = LuaBind::MakeCallback<Engine::Delegate<int(int)>>(Global(state, "square"));
    EXPECT_EQ(square(7), 49);
    // An empty reference gives an empty delegate, which a caller can test like a null one.
    EXPECT_FALSE(LuaBind::MakeCallback<Engine::Delegate<void()>>(LuaRef()));
    EXPECT_EQ(state.GetTop(), 0);
}

TEST(LuaBindDelegates, SameFunctionAndSelfGiveEqualDelegates) {
    LuaState state;
    LuaTest::Run(state, "function f() end owner = {} other = {}");
    using Action = Engine::Delegate<void()>;
    // Each call fetches new references, so equality must come from the function and the self they
    // hold and not from a shared C++ object.
    Action a = LuaBind::MakeCallback<Action>(Global(state, "f"), Global(state, "owner"));
    Action b = LuaBind::MakeCallback<Action>(Global(state, "f"), Global(state, "owner"));
    Action c = LuaBind::MakeCallback<Action>(Global(state, "f"), Global(state, "other"));
    Action d = LuaBind::MakeCallback<Action>(Global(state, "f"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == d);
    Engine::Event<> event;
    event.Add(a);
    // Removes the handler through a different but equal delegate, which is how a script can take
    // off a handler it added earlier.
    event.Remove(b);
    EXPECT_TRUE(event.Empty());
}

TEST(LuaBindDelegates, ErrorsAreLoggedWithTracebackAndTheHostGoesOn) {
    LuaState state;
    // In place before the callbacks run, so that it catches the lines they log.
    TestSupport::LogCapture capture;
    LuaTest::Run(state, "function bad() local t = nil return t.x end function notint() return 'no' end");
    auto bad = LuaBind::MakeCallback<Engine::Delegate<void()>>(Global(state, "bad"));
    auto notInt = LuaBind::MakeCallback<Engine::Delegate<int()>>(Global(state, "notint"));
    EXPECT_NO_THROW(bad());
    // A result of the wrong type is logged, and the host receives 0, the default value of the
    // return type.
    EXPECT_EQ(notInt(), 0);
    EXPECT_EQ(state.GetTop(), 0);
    auto lines = capture.Lines();
    // One line for each failed call: the error raised inside bad, then the string that notint
    // returned where an integer was due.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, Engine::LogType::Error);
    EXPECT_EQ(lines[0].message.rfind("LuaScriptException: test:1: attempt to index local 't'", 0), 0u)
        << lines[0].message;
    EXPECT_NE(lines[0].message.find("stack traceback:"), std::string::npos);
    EXPECT_NE(lines[1].message.find("returned string, integer expected"), std::string::npos)
        << lines[1].message;
}

TEST(LuaBindDelegates, ReferencesAreReleasedWithTheLastDelegate) {
    LuaState state;
    // Mode 'v' makes the values weak, so this table can watch a function without keeping it alive.
    LuaTest::Run(state, "weak = setmetatable({}, {__mode = 'v'})");
    {
        Engine::Delegate<void()> d;
        LuaTest::Run(state, "local f = function() end weak.f = f keep = f");
        d = LuaBind::MakeCallback<Engine::Delegate<void()>>(Global(state, "keep"));
        // With the global cleared, the delegate holds the only reference that keeps the function
        // alive.
        LuaTest::Run(state, "keep = nil");
        Engine::Delegate<void()> copy = d;
        EXPECT_FALSE(Collected(state, "f"));
        d = nullptr;
        EXPECT_FALSE(Collected(state, "f"));  // the copy still holds it
    }
    EXPECT_TRUE(Collected(state, "f"));

    // Dropped on another thread: released on the main thread at the next safe point.
    LuaTest::Run(state, "local g = function() end weak.g = g keep = g");
    auto d = LuaBind::MakeCallback<Engine::Delegate<void()>>(Global(state, "keep"));
    LuaTest::Run(state, "keep = nil");
    // The delegate is moved into the thread and the last reference is dropped there. The join
    // makes sure this has happened before the check that follows.
    std::thread([moved = std::move(d)]() mutable { moved = nullptr; }).join();
    EXPECT_FALSE(Collected(state, "g"));
    // Until this call the dropped reference is only waiting, because a Lua state must not be used
    // from two threads at once.
    state.ReleasePending();
    EXPECT_TRUE(Collected(state, "g"));
}

TEST(LuaBindDelegates, OutliveTheirStateSafely) {
    TestSupport::LogCapture capture;
    // Declared outside the block so that it is still there when the state has closed.
    Engine::Delegate<void()> d;
    {
        LuaState state;
        LuaTest::Run(state, "function f() end");
        d = LuaBind::MakeCallback<Engine::Delegate<void()>>(Global(state, "f"));
    }
    // The call neither throws nor reaches Lua; it logs a single line that says the state is
    // closed.
    EXPECT_NO_THROW(d());
    EXPECT_EQ(capture.CountContaining("LuaScriptException: the Lua state of this callback is closed"), 1u);
    d = nullptr;  // releasing after the state closed touches nothing
}

TEST(LuaBindDelegates, FactoryCreatesRegisteredTypesByName) {
    LuaState state;
    LuaBind::DelegateFactory::Init();
    LuaBind::DelegateFactory::Register<Completion>();
    LuaTest::Run(state, "function f(ok) called = ok end");
    // The type is chosen at run time, so the result comes as a std::any and has to be cast back to
    // exactly Completion.
    std::any made = LuaBind::DelegateFactory::Create(typeid(Completion), Global(state, "f"));
    ASSERT_TRUE(made.has_value());
    std::any_cast<Completion>(made).callback(true, "");
    EXPECT_EQ(LuaTest::Run(state, "return called"), "true");
    // An empty reference gives an empty any, whereas an unknown type, as in the last check, is an
    // error that throws.
    EXPECT_FALSE(LuaBind::DelegateFactory::Create(typeid(Completion), LuaRef()).has_value());
    // This test does not register that delegate type itself.
    EXPECT_TRUE(LuaBind::DelegateFactory::IsRegistered(typeid(Engine::Delegate<bool(int)>)));
    EXPECT_THROW(LuaBind::DelegateFactory::Create(typeid(int), Global(state, "f")), std::invalid_argument);
}

}  // namespace

namespace {

TEST(LuaBindCalls, StepwiseCallLeavesTheStackAsItWasEvenOnError) {
    LuaBind::LuaState state;
    LuaTest::Run(state, "function set(self, n, v) self.n = n self.v = v end function fail() error('no') end");
    LuaBind::LuaTable self(state.DoString("return {}"));
    lua_pushinteger(state.L(), 42);  // something of the caller's on the stack
    {
        // The block ends the call object's life before the stack is examined.
        LuaBind::FunctionCall call(state.GetGlobal("set"));
        // Self is pushed first because Lua takes it as the function's first parameter; 3 and the
        // vector become n and v.
        call.PushRef(self).Push(3).Push(Engine::Vector3(1, 2, 3));
        call.Invoke();
    }
    EXPECT_EQ(self.Get<int>("n"), 3);
    EXPECT_EQ(self.Get<Engine::Vector3>("v"), Engine::Vector3(1, 2, 3));
    {
        LuaBind::FunctionCall call(state.GetGlobal("fail"));
        call.Push(std::string("ignored"));
        EXPECT_THROW(call.Invoke(), LuaBind::LuaScriptException);
    }
    // Only the caller's 42 may remain, after the successful call as well as after the failed one.
    EXPECT_EQ(state.GetTop(), 1);
    EXPECT_EQ(lua_tointeger(state.L(), 1), 42);
    // A global that does not exist is refused when the call object is built, before any argument
    // is pushed.
    EXPECT_THROW(LuaBind::FunctionCall(state.GetGlobal("missing")), LuaBind::LuaScriptException);
    EXPECT_EQ(LuaBind::LuaFunction(state.DoString("return function(a, b) return a .. b end"))
                  .Invoke<std::string>("x", "y"),
              "xy");
}

}  // namespace
