#include <gtest/gtest.h>

#include "console/controller/console.hpp"
#include "console_view_fixture.hpp"
#include "gui/input_field.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/state.hpp"
#include "script_api/script_api.hpp"

namespace Core {
namespace {

// A small game in the manner of 2048: arrow keys move, N starts a new game, typed text is read too.
constexpr const char* kGame = R"(
    moves, newGames, typed = {}, 0, ""
    local K = Engine.KeyCode
    function tick()
        for _, name in ipairs({"LeftArrow", "RightArrow", "UpArrow", "DownArrow"}) do
            if Engine.Input.GetKeyDown(K[name]) then moves[#moves + 1] = name end
        end
        if Engine.Input.GetKeyDown(K.N) or Engine.Input.GetKey(K.N) then newGames = newGames + 1 end
        typed = typed .. Engine.Input.inputString
        anyKey = Engine.Input.anyKey or Engine.Input.anyKeyDown
    end
)";

// The console with its own trigger (the BackQuote key on a machine without touch) over a game that
// reads the keyboard.
class ConsoleKeyboardTest : public ConsoleTest::ConsoleViewFixture {
  protected:
    void SetUp() override {
        ConsoleViewFixture::SetUp();
        Console::Startup(R"({"startup": true})", nullptr);  // "startup": in a release build too
        Lua::BindApi(state);
        state.DoString(kGame);
        Frames(2);
    }
    void TearDown() override {
        Console::Shutdown();
        ConsoleViewFixture::TearDown();
    }
    // One frame, then the game's per-frame step reads the input of that frame.
    void Frame() {
        Frames(1);
        state.DoString("tick()");
    }
    void Tap(Engine::KeyCode key) {
        backend->TapKey(key);
        Frame();
    }
    void Type(const std::string& text, Engine::KeyCode key) {
        backend->KeyDown(key);
        backend->TypeText(text);
        Frame();
        backend->KeyUp(key);
        Frame();
    }
    std::string Eval(const char* expression) {
        LuaBind::LuaRef r = state.DoString(std::string("return ") + expression);
        r.Push(state.L());
        std::string out = lua_tostring(state.L(), -1) ? lua_tostring(state.L(), -1) : "";
        lua_pop(state.L(), 1);
        return out;
    }
    Gui::InputField& CommandInput() { return *Console::Controller()->View()->CommandInput(); }
    LuaBind::LuaState state;
};

TEST_F(ConsoleKeyboardTest, KeysTypedIntoTheOpenConsoleDoNotPlayTheGame) {
    Tap(Engine::KeyCode::LeftArrow);
    EXPECT_EQ(Eval("table.concat(moves, ',')"), "LeftArrow")
        << "the game reads keys while the console is shut";

    Tap(Engine::KeyCode::BackQuote);
    ASSERT_TRUE(Console::Controller()->Visible());
    Frame();
    EXPECT_TRUE(CommandInput().IsFocused()) << "opening by the key focuses the command line";

    state.DoString("moves, newGames, typed, anyKey = {}, 0, '', false");
    Type("n", Engine::KeyCode::N);
    Type("e", Engine::KeyCode::E);
    Tap(Engine::KeyCode::LeftArrow);  // the caret moves in the field
    Type("w", Engine::KeyCode::W);
    EXPECT_EQ(CommandInput().GetText(), "nwe");
    EXPECT_EQ(Eval("table.concat(moves, ',')"), "");
    EXPECT_EQ(Eval("newGames"), "0");
    EXPECT_EQ(Eval("typed"), "");
    EXPECT_EQ(Eval("tostring(anyKey)"), "false");

    // Closing the console gives the keyboard back to the game.
    Tap(Engine::KeyCode::BackQuote);
    ASSERT_FALSE(Console::Controller()->Visible());
    EXPECT_FALSE(CommandInput().IsFocused());
    Tap(Engine::KeyCode::RightArrow);
    Type("n", Engine::KeyCode::N);
    EXPECT_EQ(Eval("table.concat(moves, ',')"), "RightArrow");
    EXPECT_EQ(Eval("newGames"), "1");
    EXPECT_EQ(Eval("typed"), "n");
}

TEST_F(ConsoleKeyboardTest, AFieldThatLosesTheFocusGivesTheKeyboardBack) {
    Tap(Engine::KeyCode::BackQuote);
    ASSERT_TRUE(CommandInput().IsFocused());
    CommandInput().DeactivateInputField();
    state.DoString("moves = {}");
    Tap(Engine::KeyCode::DownArrow);
    EXPECT_EQ(Eval("table.concat(moves, ',')"), "DownArrow");
    // A field that is hidden while it has the focus gives the keyboard back as well.
    CommandInput().ActivateInputField();
    CommandInput().GetNode()->SetActive(false);
    Tap(Engine::KeyCode::UpArrow);
    EXPECT_EQ(Eval("table.concat(moves, ',')"), "DownArrow,UpArrow");
    CommandInput().GetNode()->SetActive(true);
}

}  // namespace
}  // namespace Core
