/*
 * These tests drive a ConsoleController without a user interface, standing in for the input field,
 * the switch trigger and the frame loop. Typed characters pass through OnValidateCommand, which
 * returns the character to insert or 0 to swallow it, and the changed text then goes to
 * OnInputSuggestCommand. Executing a line shows up in three places: System entries in the log
 * window, the command text and the history. The history is kept in the preference store, which is
 * how a later controller gets it back. Trigger switches and errors logged on other threads take
 * effect in Update, so a test has to call it before looking.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/callback_label.hpp"
#include "console/controller/console_controller.hpp"
#include "engine/preference_store.hpp"
#include "support/runtime_fixture.hpp"

namespace Core::Log {
namespace {

// A trigger that fires when told to.
struct ManualTrigger : ISwitchTrigger {
    bool fire = false;
    // Reads and clears the flag in one step, so setting fire once toggles the console once; left
    // set, it would toggle again at the next Update.
    bool Trigger() override { return std::exchange(fire, false); }
};

class ControllerTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ctrl = std::make_unique<ConsoleController>(100);
        // The fixture keeps its own reference, so a test can still set fire after the controller
        // has been given the trigger.
        trigger = std::make_shared<ManualTrigger>();
        ctrl->Trigger(trigger);
        ctrl->Start(false);
    }
    void TearDown() override {
        // The controller goes before the runtime it was built on, the reverse of SetUp.
        ctrl.reset();
        RuntimeTest::TearDown();
    }
    // Command output and results are logged at level System; filtering on it keeps other log
    // entries out of the comparison. The texts are copied, so the result does not change with
    // later logging.
    std::vector<std::string> SystemLines() const {
        std::vector<std::string> out;
        const auto& logs = ctrl->GetLogWindow().ViewLogs();
        for (int k = 0; k < logs.Count(); ++k)
            if (logs[k].level == LogLevel::System) out.push_back(logs[k].text);
        return out;
    }
    // Types `text` character by character as the input field would: validation, then the change event.
    void Type(const std::string& text) {
        // Meant for ASCII text: each char is passed on by itself, so a multi-byte character would
        // arrive in pieces. The caret is always given as the end of the current text.
        for (char c : text) {
            char32_t inserted =
                ctrl->OnValidateCommand(ctrl->CommandText(), static_cast<int>(ctrl->CommandText().size()), c);
            // A swallowed character leaves the text as it is, so there is no change event either.
            if (inserted) {
                ctrl->SetCommandText(ctrl->CommandText() + static_cast<char>(inserted));
                ctrl->OnInputSuggestCommand(ctrl->CommandText());
            }
        }
    }
    std::unique_ptr<ConsoleController> ctrl;
    std::shared_ptr<ManualTrigger> trigger;
};

TEST_F(ControllerTest, StartsHiddenAndTheTriggerTogglesIt) {
    std::vector<bool> switches;
    std::string label;  // what a failing Lua handler's error line would name
    ctrl->SwitchEvent().Add([&](bool v) {
        switches.push_back(v);
        label = Engine::CallbackLabel::Current();
    });
    EXPECT_FALSE(ctrl->Visible());
    trigger->fire = true;
    ctrl->Update();
    EXPECT_TRUE(ctrl->Visible());
    ctrl->OnClickCloseConsole();
    EXPECT_FALSE(ctrl->Visible());
    // Opening by trigger and closing by button both raise the event, once each.
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(label, "Console.SwitchEvent");
}

// With nothing to run or complete, both keys come back unchanged and no result is logged.
TEST_F(ControllerTest, EnterOnAnEmptyLineIsAnOrdinaryCharacter) {
    EXPECT_EQ(ctrl->OnValidateCommand("", 0, U'\n'), U'\n');
    EXPECT_EQ(ctrl->OnValidateCommand("", 0, U'\t'), U'\t');
    EXPECT_TRUE(SystemLines().empty());
}

TEST_F(ControllerTest, HelpListsTheCommandsThenReportsSuccess) {
    ctrl->GetCommander().AddCommand("hello", "greets", [] {});
    Type("help");
    // Returning 0 keeps the newline out of the field; the command has already run by then.
    EXPECT_EQ(ctrl->OnValidateCommand("help", 4, U'\n'), 0);
    auto lines = SystemLines();
    // The list is logged while help runs, as one entry with a line per command, and the success
    // message follows once it has returned.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<color=#1afa29>help   debug list of commands\nhello   greets\n</color>");
    EXPECT_EQ(lines[1], "<color=#1afa29>Execute command success:help</color>");
    EXPECT_EQ(ctrl->CommandText(), "");
    EXPECT_TRUE(ctrl->SuggestInfos().empty());
    EXPECT_FALSE(ctrl->SuggestListShown());
}

TEST_F(ControllerTest, AFailedCommandStaysInTheLineAndAnErrorIsShown) {
    ctrl->GetCommander().AddCommand("boom", "", [] { throw std::runtime_error("it broke"); });
    // ExecuteCommand takes the line as an argument, so the field is filled separately to show that
    // a failure leaves it alone.
    ctrl->SetCommandText("nothing");
    ctrl->ExecuteCommand("nothing");
    EXPECT_EQ(ctrl->CommandText(), "nothing");
    EXPECT_EQ(SystemLines().back(), "<color=#1afa29>can't find console command:nothing</color>");
    ctrl->ExecuteCommand("boom");
    // Here the handler's exception is caught and its text logged, where a bare Commander lets it
    // through to the caller.
    EXPECT_EQ(SystemLines().back(), "<color=#1afa29>Execute command error:it broke</color>");
    // Neither the unknown name nor the command that threw is remembered.
    EXPECT_EQ(ctrl->HistoryCommands().Count(), 0);
}

TEST_F(ControllerTest, HistoryKeepsTheLastTenOnceEachAndBrowsesBothWays) {
    int runs = 0;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
        ctrl->GetCommander().AddCommand(name, "", [&runs] { ++runs; });
    ctrl->ExecuteCommand("a");
    ctrl->ExecuteCommand("a");
    EXPECT_EQ(ctrl->HistoryCommands().Count(), 1);
    for (const char* name : {"b", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
        ctrl->ExecuteCommand(name);
    // "a" ran twice and the ten others once each: 2 + 10 = 12. Repeating a command still runs it,
    // only the history entry is not doubled.
    EXPECT_EQ(runs, 12);
    EXPECT_EQ(ctrl->HistoryCommands().Count(), 10);
    // Oldest first, joined by "Cmd=". Eleven different names went in and ten are kept, so "a" has
    // dropped out.
    EXPECT_EQ(Engine::PreferenceStore::Current().GetString(ConsoleController::PrefsHistory),
              "bCmd=cCmd=dCmd=eCmd=fCmd=gCmd=hCmd=iCmd=jCmd=k");

    // -1 means that browsing has not started; the first HistoryUp from here gives the newest
    // entry.
    EXPECT_EQ(ctrl->HistoryIndex(), -1);
    ctrl->HistoryUp();
    EXPECT_EQ(ctrl->CommandText(), "k");
    ctrl->HistoryUp();
    EXPECT_EQ(ctrl->CommandText(), "j");
    // Goes from "j" back to "k", the newest.
    ctrl->HistoryDown();
    ctrl->HistoryDown();  // from the newest it wraps to the oldest
    EXPECT_EQ(ctrl->CommandText(), "b");
}

TEST_F(ControllerTest, HistoryIsReadBackByTheNextController) {
    ctrl->GetCommander().AddCommand("x", "", [] {});
    ctrl->GetCommander().AddCommand("y", "", [] {});
    ctrl->ExecuteCommand("x");
    ctrl->ExecuteCommand("y");
    ctrl.reset();
    ConsoleController next(10);
    next.Start(false);
    // The new controller has neither x nor y registered; the history is plain text and loads
    // without them.
    ASSERT_EQ(next.HistoryCommands().Count(), 2);
    EXPECT_EQ(next.HistoryCommands()[0], "x");
    // From the unstarted position, down begins at the oldest entry, where up would begin at the
    // newest.
    next.HistoryDown();
    EXPECT_EQ(next.CommandText(), "x");
}

TEST_F(ControllerTest, SuggestionsByNameThenByParameter) {
    auto& c = ctrl->GetCommander();
    c.AddCommand("spawn", "make things appear in the world", [](int, float) {}, {"count", "size"});
    c.AddCommand("speed", "", [](float) {}, {"factor"});
    c.AddCommand("stop", "", [] {});

    // "sp" is a prefix of spawn and speed but not of stop. Without a separator the caret is still
    // in part 1, the name, so the name is highlighted.
    ctrl->OnInputSuggestCommand("sp");
    ASSERT_EQ(ctrl->SuggestInfos().size(), 2u);
    EXPECT_TRUE(ctrl->SuggestListShown());
    EXPECT_EQ(ctrl->CaretCommandCount(), 1);
    // The description is cut after 20 characters and "..." is added; speed has none and so gets no
    // second line.
    EXPECT_EQ(ctrl->GetRendererSuggestString(ctrl->SuggestInfos()[0]),
              "<color=#FFCA00>spawn</color> Int32 count,Single size\nmake things appear i...");
    EXPECT_EQ(ctrl->GetRendererSuggestString(ctrl->SuggestInfos()[1]),
              "<color=#FFCA00>speed</color> Single factor");

    // The trailing space ends the name and moves the caret to part 2, which highlights the first
    // parameter. A comma does the same after "3" below and gives part 3.
    ctrl->OnInputSuggestCommand("spawn ");
    ASSERT_EQ(ctrl->SuggestInfos().size(), 1u);
    EXPECT_EQ(ctrl->CaretCommandCount(), 2);
    EXPECT_EQ(ctrl->GetRendererSuggestString(ctrl->SuggestInfos()[0]),
              "spawn <color=#FFCA00>Int32 count</color>,Single size\nmake things appear i...");

    ctrl->OnInputSuggestCommand("spawn 3,");
    EXPECT_EQ(ctrl->CaretCommandCount(), 3);
    ASSERT_EQ(ctrl->SuggestInfos().size(), 1u);
    ctrl->OnInputSuggestCommand("spx");
    EXPECT_TRUE(ctrl->SuggestInfos().empty());

    ctrl->OnInputSuggestCommand("   ");
    EXPECT_TRUE(ctrl->SuggestInfos().empty());
    EXPECT_FALSE(ctrl->SuggestListShown());

    ctrl->OnInputSuggestCommand("st");
    // "st" leaves stop as the only match; Tab completes it and is itself swallowed.
    EXPECT_EQ(ctrl->OnValidateCommand("st", 2, U'\t'), 0);
    EXPECT_EQ(ctrl->CommandText(), "stop");
}

// A name matches while the input is a prefix of it, or when the input holds the whole name
// followed by a space or comma. "helpx" fails because the name does not end at a separator, and
// case counts.
TEST(ControllerStatics, MatchInputText) {
    struct Case {
        const char* name;
        const char* input;
        bool match;
    } cases[] = {{"help", "", true},       {"help", "he", true},     {"help", "help", true},
                 {"help", "help x", true}, {"help", "help,x", true}, {"help", "helpx", false},
                 {"help", "Help", false},  {"help", "hx", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleController::MatchInputText(c.name, c.input), c.match) << c.name << " / " << c.input;
}

TEST_F(ControllerTest, AnErrorOnAWorkerThreadOpensTheConsoleAtTheNextFrame) {
    ctrl->ErrorAutomaticOpen(true);
    // Joining first makes sure the error has been logged before the checks, which then show that
    // the worker thread did not open the console itself.
    std::thread([] { Engine::Log::Error("worker failed"); }).join();
    EXPECT_FALSE(ctrl->Visible());
    ctrl->Update();
    EXPECT_TRUE(ctrl->Visible());
    const auto& logs = ctrl->GetLogWindow().AllLogs();
    ASSERT_GE(logs.Count(), 1);
    // Looks at the newest entry, so lines logged earlier do not matter.
    EXPECT_EQ(logs[logs.Count() - 1].text, "worker failed");
    EXPECT_EQ(logs[logs.Count() - 1].level, LogLevel::ERROR);
}

TEST_F(ControllerTest, PagesToggleBackToTheLog) {
    ctrl->OnToggleDeviceWindow();
    EXPECT_EQ(ctrl->FocusWindow(), WindowType::Device);
    EXPECT_TRUE(ctrl->GetDeviceWindow().IsShown());
    ctrl->OnToggleUserWindow();
    EXPECT_EQ(ctrl->FocusWindow(), WindowType::Custom);
    EXPECT_FALSE(ctrl->GetDeviceWindow().IsShown());
    // Toggling the page already in focus returns to the log, while toggling another one switches
    // straight to it and hides the first.
    ctrl->OnToggleUserWindow();
    EXPECT_EQ(ctrl->FocusWindow(), WindowType::Log);
}

class FpsTest : public ::testing::Test {
  protected:
    TestSupport::TempDir dir;
};

TEST_F(FpsTest, SixtyFramesASecondReadSixty) {
    // The frame time is fixed when the runtime is built, so this test makes its own instead of
    // using ControllerTest.
    Engine::Runtime runtime(TestSupport::TestRuntimeOptions(dir, 1.0 / 60));
    ConsoleController ctrl(10);
    ctrl.Start(false);
    // 31 frames of 1/60 s are about 0.52 s of engine time. Step comes first, so each Update sees a
    // new frame.
    for (int k = 0; k < 31; ++k) {
        runtime.Step();
        ctrl.Update();
    }
    EXPECT_EQ(ctrl.FPSText(), "FPS:60");
}

}  // namespace
}  // namespace Core::Log

namespace Core::Log {
namespace {

// The history is in the preference store of the persistent data folder, so a new host process (a
// new runtime on the same folder) reads what the last one executed.
TEST(ControllerRestart, HistorySurvivesARestartOfTheHost) {
    // Declared outside the inner block so that the folder outlives the first runtime and the
    // second one finds the stored history in it.
    TestSupport::TempDir dir;
    {
        Engine::Runtime runtime(TestSupport::TestRuntimeOptions(dir));
        ConsoleController ctrl(10);
        ctrl.Start(false);
        ctrl.GetCommander().AddCommand("first", "", [] {});
        ctrl.GetCommander().AddCommand("second", "", [] {});
        ctrl.ExecuteCommand("first");
        ctrl.ExecuteCommand("second");
        runtime.Shutdown();
    }
    Engine::Runtime runtime(TestSupport::TestRuntimeOptions(dir));
    ConsoleController ctrl(10);
    ctrl.Start(false);
    ASSERT_EQ(ctrl.HistoryCommands().Count(), 2);
    ctrl.HistoryUp();
    EXPECT_EQ(ctrl.CommandText(), "second");
}

}  // namespace
}  // namespace Core::Log
