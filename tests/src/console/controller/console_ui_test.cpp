/*
 * Drives the running console the way a user would, with typed text, tapped keys and button clicks,
 * and checks what the controller and the view then hold. The fixture starts the console with a
 * trigger that the test fires by hand and binds the console's Lua API to a fresh state. Keys, text
 * and log lines take effect while frames run, so the helpers run frames after their input;
 * handlers invoked directly, such as a search text or a click on Collapse, show in the filtered
 * logs at once. Results are read back as log texts, widget states and pixels of the last drawn
 * frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "console/controller/console.hpp"
#include "console/lua/lua_console.hpp"
#include "console_view_fixture.hpp"
#include "gui/drag_event_hook.hpp"
#include "luabind/state.hpp"
#include "render/renderer.hpp"
#include "script_api/script_api.hpp"

namespace Core {
namespace {

// Reports one opening for each time `fire` is set: std::exchange hands back the old value and
// clears the flag in the same step. A flag that stayed true would be reported again at the next
// poll.
struct ManualTrigger : Log::ISwitchTrigger {
    bool fire = false;
    bool Trigger() override { return std::exchange(fire, false); }
};

class ConsoleUiTest : public ConsoleTest::ConsoleViewFixture {
  protected:
    void SetUp() override {
        ConsoleViewFixture::SetUp();
        // The fixture keeps a share of the trigger it hands to the console, so that Open can still
        // set `fire` later.
        trigger = std::make_shared<ManualTrigger>();
        // ABurstBeyondTheHistoryShowsTheNewestRowsAndEveryCount counts on this bound of 200
        // records.
        Console::Startup(R"({"startup": true, "maxLogNum": 200})",
                         trigger);  // "startup": in a release build too
        // The Lua script in the first test needs this binding to reach Core.LuaConsole.
        Lua::BindConsoleApi(state);
        Frames(2);
    }
    void TearDown() override {
        Console::Shutdown();
        ConsoleViewFixture::TearDown();
    }
    Log::ConsoleController& Ctrl() { return *Console::Controller(); }
    Log::ConsoleView& View() { return *Ctrl().View(); }
    // Fires the trigger and gives the console three frames to react. A failed ASSERT_TRUE leaves
    // this helper but not the test that called it, which then runs on.
    void Open() {
        trigger->fire = true;
        Frames(3);
        ASSERT_TRUE(Ctrl().Visible());
    }
    void Type(const std::string& text) {
        backend->TypeText(text);
        Frames(1);
    }
    void Key(Engine::KeyCode key) {
        backend->TapKey(key);
        Frames(1);
    }
    std::vector<std::string> ViewTexts() {
        std::vector<std::string> out;
        const auto& logs = Ctrl().GetLogWindow().ViewLogs();
        for (int k = 0; k < logs.Count(); ++k)
            out.push_back(logs[k].text);
        return out;
    }
    // RGBA of a pixel of the last drawn frame, (x, y) from the top-left corner.
    std::array<int, 4> Pixel(int x, int y) {
        Engine::SurfacePtr surface = runtime->Backend().GetRenderer()->ReadPixels();
        // Rows are found by the surface's pitch, which may be larger than width * 4, and the pixel
        // by four bytes per column. With a pitch of 1280, pixel (2, 1) starts at byte 1280 + 8 =
        // 1288. The four bytes are copied out before `surface` goes out of scope.
        auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    std::shared_ptr<ManualTrigger> trigger;
    LuaBind::LuaState state;
};

TEST_F(ConsoleUiTest, TypeHelpRunALuaCommandBrowseHistorySearchAndCollapse) {
    EXPECT_FALSE(View().InfoPanel()->ActiveSelf());
    Open();
    EXPECT_TRUE(View().InfoPanel()->ActiveSelf());
    // The JSON declares one parameter; its type and name appear in the suggestion checked below.
    state.DoString(R"(
        Core.LuaConsole.AddCommand("demo.hello", "greets", function(name) greeted = name end, nil,
            '[{"name": "name", "type": "String"}]')
    )");

    Gui::InputField* input = View().CommandInput();
    input->ActivateInputField();
    Frames(1);
    Type("he");
    // One hit, although "demo.hello" also contains "he": a match in the middle of a command's name
    // does not count.
    ASSERT_EQ(Ctrl().SuggestInfos().size(), 1u);
    EXPECT_EQ(Ctrl().SuggestInfos()[0].command, "help");
    EXPECT_TRUE(View().SuggestList()->GetNode()->ActiveSelf());
    EXPECT_EQ(View().SuggestList()->NumItems(), 1);
    Type("lp");
    Key(Engine::KeyCode::Return);
    EXPECT_EQ(input->GetText(), "");
    EXPECT_FALSE(View().SuggestList()->GetNode()->ActiveSelf());
    auto texts = ViewTexts();
    // Must stop the test when there are fewer than two lines, as `texts.size() - 2` is unsigned
    // and would wrap round. The listing of help comes before the success line, hence the second to
    // last entry.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(texts[texts.size() - 2].find("demo.hello   greets"), std::string::npos)
        << texts[texts.size() - 2];
    EXPECT_EQ(texts.back(), "<color=#1afa29>Execute command success:help</color>");

    // With the name complete and a space typed, the command is still suggested, so its parameters
    // can be read while the argument is entered.
    Type("demo.hello ");
    ASSERT_EQ(Ctrl().SuggestInfos().size(), 1u);
    EXPECT_EQ(Ctrl().GetRendererSuggestString(Ctrl().SuggestInfos()[0]),
              "demo.hello <color=#FFCA00>String name</color>\ngreets");
    Type("Ann");
    Key(Engine::KeyCode::Return);
    EXPECT_EQ(state.DoString("return greeted").Type(), LUA_TSTRING);
    state.DoString("assert(greeted == 'Ann')");

    // History runs from the newest command back: the first press brings the demo command, the
    // second the help before it.
    Key(Engine::KeyCode::UpArrow);
    EXPECT_EQ(input->GetText(), "demo.hello Ann");
    Key(Engine::KeyCode::UpArrow);
    EXPECT_EQ(input->GetText(), "help");

    Engine::Log::Info("alpha one");
    Engine::Log::Warning("beta two");
    Engine::Log::Error("Gamma three");
    Frames(1);
    // Case is ignored, so GAMMA finds "Gamma three", while the anchor and the two words leave out
    // "beta two". No frame is needed: setting the text refilters at once.
    View().SearchInput()->SetText("^(alpha|GAMMA)");
    EXPECT_EQ(ViewTexts(), (std::vector<std::string>{"alpha one", "Gamma three"}));
    EXPECT_EQ(View().LogList()->NumItems(), 2);
    View().SearchInput()->SetText("");

    for (int k = 0; k < 5; ++k)
        Engine::Log::Info("same again");
    Frames(1);
    View().CollapseButton()->onClick.Invoke();
    auto collapsed = ViewTexts();
    EXPECT_EQ(std::count(collapsed.begin(), collapsed.end(), "same again"), 1);
    EXPECT_EQ(View().LogList()->NumItems(), static_cast<int>(collapsed.size()));
    // The count of 1 checked above ensures that this loop meets the row; without it the loop could
    // pass without checking anything.
    const auto& logs = Ctrl().GetLogWindow().ViewLogs();
    for (int k = 0; k < logs.Count(); ++k)
        if (logs[k].text == "same again") {
            EXPECT_EQ(Ctrl().GetLogWindow().CollapseCount(logs[k]), 5);
        }
    View().CollapseButton()->onClick.Invoke();  // back off, so the next test starts as usual

    // Dragging the resize handle down by 100 pixels makes the panel 100 units taller.
    float before = View().PanelRect()->GetRect().height;
    Gui::PointerEventData drag;
    // The y axis of pointer deltas points up, so a downward move is negative.
    drag.delta = {0, -100};
    View().ResizeButton()->GetNode()->GetComponent<Gui::DragEventHook>()->onDrag.Invoke(drag);
    EXPECT_FLOAT_EQ(View().PanelRect()->GetRect().height, before + 100);

    View().CloseButton()->onClick.Invoke();
    Frames(1);
    EXPECT_FALSE(Ctrl().Visible());
    EXPECT_FALSE(View().InfoPanel()->ActiveSelf());
}

TEST_F(ConsoleUiTest, ScreenshotOfTheOpenConsoleWithEveryLevel) {
    Open();
    // The lines reach six levels by three routes: the engine type gives DEBUG, WARN, ERROR and
    // FATAL, a date and level prefix gives INFO and a second FATAL, and SystemPrint gives System.
    Engine::Log::Write(Engine::LogType::Log, "a plain message (DEBUG)");
    Engine::Log::Info("2026-12-24 21:00:00,000 INFO - a prefixed INFO line");
    Engine::Log::Warning("a warning");
    Engine::Log::Write(Engine::LogType::Error, "an error", "at Main.Start");
    Engine::Log::Write(Engine::LogType::Exception, "an exception", "at Frame 3");
    Engine::Log::Write(Engine::LogType::Log, "2026-12-24 21:00:01,000 FATAL - a prefixed FATAL line");
    // A System line lives in the view alone and is lost at the next refilter, so no filter may
    // change before the levels are counted.
    Ctrl().GetLogWindow().SystemPrint("a System line");
    Frames(4);
    // Indexed by the numeric value of the level, which therefore has to stay within 0 to 5.
    int levels[6] = {};
    const auto& logs = Ctrl().GetLogWindow().ViewLogs();
    for (int k = 0; k < logs.Count(); ++k)
        ++levels[static_cast<int>(logs[k].level)];
    for (int level = 0; level < 6; ++level)
        EXPECT_GT(levels[level], 0) << "level " << level;
    EXPECT_EQ(View().LogList()->NumItems(), logs.Count());
    ASSERT_TRUE(runtime->Backend().GetRenderer()->SavePng(dir.Path() / "console_open.png"));
    // The copy has a fixed name, so a file from an earlier run may be there already; without
    // overwrite_existing copy_file would report an error.
    std::filesystem::copy_file(dir.Path() / "console_open.png",
                               std::filesystem::path(::testing::TempDir()) / "kestrune_console_open.png",
                               std::filesystem::copy_options::overwrite_existing);
    // The panel covers the top half; the bottom half shows the (black) clear colour.
    auto top = Pixel(width / 2, height / 4);
    auto bottom = Pixel(width / 2, height * 7 / 8);
    EXPECT_NE(top, (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(bottom, (std::array<int, 4>{0, 0, 0, 255}));

    View().DeviceButton()->onClick.Invoke();
    Frames(3);
    EXPECT_EQ(Ctrl().FocusWindow(), Log::WindowType::Device);
    EXPECT_FALSE(View().LogList()->GetNode()->ActiveSelf());
    // The device and user pages share this list widget: seven sections here, one after the click
    // on User.
    EXPECT_EQ(View().DeviceList()->NumItems(), 7);
    ASSERT_TRUE(runtime->Backend().GetRenderer()->SavePng(std::filesystem::path(::testing::TempDir()) /
                                                          "kestrune_console_device.png"));
    View().UserButton()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(View().DeviceList()->NumItems(), 1);
    // A second click on the active page's button leads back to the log list.
    View().UserButton()->onClick.Invoke();
    Frames(1);
    EXPECT_TRUE(View().LogList()->GetNode()->ActiveSelf());
}

// Many lines in one frame, past the history's bound: the list ends up with the bound's rows, each row in
// view shows its own record, and the count labels say how many lines came.
TEST_F(ConsoleUiTest, ABurstBeyondTheHistoryShowsTheNewestRowsAndEveryCount) {
    Open();
    for (int k = 0; k < 150; ++k)
        Engine::Log::Info("early " + std::to_string(k));
    Frames(1);
    for (int k = 0; k < 500; ++k)
        Engine::Log::Warning("burst " + std::to_string(k));
    Frames(2);
    const auto& logs = Ctrl().GetLogWindow().ViewLogs();
    // Of the 650 lines the newest 200 stay, "burst 300" to "burst 499". The counts on the buttons
    // are not lowered when records fall out, so they still add up to 650.
    ASSERT_EQ(logs.Count(), 200);
    EXPECT_EQ(logs[logs.Count() - 1].text, "burst 499");
    EXPECT_EQ(View().LogList()->NumItems(), 200);
    EXPECT_EQ(Log::ConsoleView::LevelCountText(View().DebugButton())->GetText(), "150");
    EXPECT_EQ(Log::ConsoleView::LevelCountText(View().WarnButton())->GetText(), "500");
    int rows = 0;
    for (int index = 0; index < logs.Count(); ++index) {
        Engine::Node* row = View().LogList()->List()->GetItemNode(index);
        // Rows outside the visible part of the list have no node, so there is no label to compare.
        if (!row) continue;
        ++rows;
        auto* label = row->FindChild("Text")->GetComponent<Gui::Text>();
        // Searches within the label because the row's text also carries the time of the record.
        EXPECT_NE(label->GetText().find(logs[index].text), std::string::npos)
            << index << ": " << label->GetText();
    }
    // Keeps the test from passing when the list has made no row at all.
    EXPECT_GT(rows, 0) << "rows in view";
}

}  // namespace
}  // namespace Core
