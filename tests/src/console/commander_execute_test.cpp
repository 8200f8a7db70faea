/*
 * These tests register small handlers on a Commander, run command lines through ExecuteCommand and
 * judge the outcome by the returned bool, the printed lines and which handlers ran. A line that
 * can't be matched to a command or parsed returns false with one printed message, while an error
 * raised during the walk over the handlers leaves ExecuteCommand as an exception. Printed gives a
 * test its own registry and message list. The plain functions Count and CountTwice share one
 * global counter instead, so a test that checks it sets it to zero first.
 */
#include <gtest/gtest.h>

#include "base/callback_label.hpp"
#include "base/exceptions.hpp"
#include "commander_fixture.hpp"

using namespace Core::Log;
using ConsoleTest::Printed;

namespace {

struct MessageCase {
    std::string line;
    // Compared as a whole with the printed line, so spacing and punctuation count.
    std::string message;
};

class ExecuteMessageTest : public ::testing::TestWithParam<MessageCase> {};

// The five commands differ only in parameter type and all bump the same counter, so calls staying
// at 0 shows that the failure was found before any handler ran.
TEST_P(ExecuteMessageTest, FailsWithTheMessage) {
    Printed p;
    int calls = 0;
    p.commander.AddCommand("cmd", "one integer", [&calls](int) { ++calls; });
    p.commander.AddCommand("vec", "", [&calls](Engine::Vector3) { ++calls; });
    p.commander.AddCommand("none", "", [&calls] { ++calls; });
    p.commander.AddCommand("text", "", [&calls](std::string) { ++calls; });
    p.commander.AddCommand("list", "", [&calls](std::vector<int>) { ++calls; });
    EXPECT_FALSE(p.commander.ExecuteCommand(GetParam().line));
    EXPECT_EQ(calls, 0);
    // An ASSERT, because the next line indexes lines[0] and must not run on an empty vector.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0], GetParam().message);
}

// The argument count is checked before parsing: "cmd 1 2" has two arguments for one parameter and
// reports 2. A quoted empty argument still counts as one, so cmd "" passes that check and fails as
// an integer, leaving nothing after "argument:". 99999999999 is all digits but above the int32
// maximum of 2147483647. Four vector components give the parser's own exception text instead of
// the general "parse type" message.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecuteMessageTest,
    ::testing::Values(
        MessageCase{"   ", "console command input text error:   "},
        MessageCase{"", "console command input text error:"},
        MessageCase{"Help", "can't find console command:Help"},
        MessageCase{"cmd",
                    "cmd->console command take parameters error,method parameters count is:1,but input "
                    "parameters count is :0"},
        MessageCase{"cmd 1 2",
                    "cmd->console command take parameters error,method parameters count is:1,but input "
                    "parameters count is :2"},
        MessageCase{"none 1",
                    "none->console command take parameters error,method parameters count is:0,but input "
                    "parameters count is :1"},
        MessageCase{"cmd x", "cmd->console method argument:x parse type:std::int32_t fail"},
        MessageCase{"cmd \"\"", "cmd->console method argument: parse type:std::int32_t fail"},
        MessageCase{"cmd 99999999999",
                    "cmd->console method argument:99999999999 parse type:std::int32_t fail"},
        MessageCase{"vec (1,2,3,4)", "vec->console method parse argument exception:Invalid Vector3 index! "},
        MessageCase{"vec (1,x)", "vec->console method argument:1,x parse type:Engine::Vector3 fail"},
        MessageCase{"vec {{{{((((", "vec->console method argument:{{{(((( parse type:Engine::Vector3 fail"},
        // Groups the line never closes are text cut short, whatever the type.
        MessageCase{"vec (1,2", "vec->console method argument:1,2 parse type:Engine::Vector3 fail"},
        MessageCase{"vec \"(1,2\"", "vec->console method argument:(1,2 parse type:Engine::Vector3 fail"},
        MessageCase{"text \"unterminated",
                    "text->console method argument:unterminated parse type:std::string fail"},
        MessageCase{"text 'half", "text->console method argument:half parse type:std::string fail"},
        MessageCase{"list [1,2",
                    "list->console method argument:1,2 parse type:std::vector<std::int32_t> fail"}));

TEST(CommanderExecute, RunsEveryHandlerInOrderWithTheFirstHandlersArguments) {
    Printed p;
    std::vector<std::string> calls;
    auto first = [&calls](int a, std::string b) { calls.push_back("first " + std::to_string(a) + b); };
    p.commander.AddCommand("cmd", "the first", first, {"count", "label"});
    p.commander.AddCommand("cmd", "ignored",
                           [&calls](int a, std::string b) { calls.push_back("second" + b); });
    // The quotes keep "x y" as one argument, so the line yields 3 and x y. The first handler joins
    // them without a space to "first 3x y"; the second leaves out its number and gives "secondx
    // y".
    ASSERT_TRUE(p.commander.ExecuteCommand("cmd 3 \"x y\""));
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3x y", "secondx y"}));
    EXPECT_TRUE(p.lines.empty());

    // Description and parameter names are set by the first registration; "ignored" from the second
    // leaves no trace.
    const CommandInfo* info = p.commander.FindInfo("cmd");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->description, "the first");
    EXPECT_EQ(info->parameterNames, (std::vector<std::string>{"count", "label"}));
    EXPECT_EQ(info->parameterTypes, (std::vector<Type>{Type::Of<int>(), Type::Of<std::string>()}));
}

// A handler runs under the command's callback label: a Lua handler's error line and profile scope
// name the command.
TEST(CommanderExecute, HandlersRunUnderTheCommandsCallbackLabel) {
    Printed p;
    std::string seen;
    // The label has to be read inside the handler, as it is set only while the handler runs.
    p.commander.AddCommand("spawn", "", [&seen](int) { seen = Engine::CallbackLabel::Current(); });
    ASSERT_TRUE(p.commander.ExecuteCommand("spawn 3"));
    EXPECT_EQ(seen, "console command spawn");
    // The label is empty again after the call, so later work is not attributed to this command.
    EXPECT_EQ(Engine::CallbackLabel::Current(), "");
}

// Shared by the plain functions below. Those have a fixed address, so a test can name the same
// callable when it adds and when it removes it.
int counter = 0;
void Count() {
    ++counter;
}
// Adds 2 where Count adds 1, so the sum tells which of them ran.
void CountTwice() {
    counter += 2;
}

TEST(CommanderExecute, SameCallableOnceDifferentCallablesBothAndRemovalOneAtATime) {
    Printed p;
    counter = 0;
    p.commander.AddCommand("c", "", &Count);
    p.commander.AddCommand("c", "", &Count);
    p.commander.AddCommand("c", "", &CountTwice);
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    // Count once plus CountTwice once is 1 + 2 = 3; a second entry for Count would make it 4.
    EXPECT_EQ(counter, 3);

    p.commander.RemoveCommand("c", &Count);
    ASSERT_TRUE(p.commander.ExecuteCommand("c"));
    // Only CountTwice is left, so 3 + 2 = 5.
    EXPECT_EQ(counter, 5);
    p.commander.RemoveCommand("c", &Count);  // no longer there: nothing happens
    p.commander.RemoveCommand("c", &CountTwice);
    // Removing the last handler drops the command's info as well, and the name becomes unknown.
    EXPECT_EQ(p.commander.FindInfo("c"), nullptr);
    EXPECT_FALSE(p.commander.ExecuteCommand("c"));
    EXPECT_EQ(p.Last(), "can't find console command:c");

    // A fresh registration of the name takes the new handler's description.
    p.commander.AddCommand("c", "again", &Count);
    EXPECT_EQ(p.commander.Infos().size(), 1u);
    EXPECT_EQ(p.commander.Infos()[0].description, "again");
}

// The argument is parsed once, as the first handler's int, and handed to each handler in turn. The
// second handler wants a string, so the walk throws there and the third is not reached: ran stays
// 1, where going on would have added 10.
TEST(CommanderExecute, HandlerOfOtherParameterTypesFailsAsAHandlerError) {
    Printed p;
    int ran = 0;
    p.commander.AddCommand("cmd", "", [&ran](int) { ++ran; });
    p.commander.AddCommand("cmd", "", [&ran](std::string) { ++ran; });
    p.commander.AddCommand("cmd", "", [&ran](int) { ran += 10; });
    EXPECT_THROW(p.commander.ExecuteCommand("cmd 1"), Engine::ArgumentException);
    EXPECT_EQ(ran, 1);
}

TEST(CommanderExecute, HandlerErrorsPassToTheCallerAndStopTheWalk) {
    Printed p;
    int after = 0;
    p.commander.AddCommand("boom", "", [] { throw std::runtime_error("handler failed"); });
    p.commander.AddCommand("boom", "", [&after] { ++after; });
    EXPECT_THROW(p.commander.ExecuteCommand("boom"), std::runtime_error);
    EXPECT_EQ(after, 0);
    // The exception is passed on without a printed message; reporting it is up to the caller.
    EXPECT_TRUE(p.lines.empty());
}

TEST(CommanderExecute, HandlerThatChangesItsOwnCommandEndsTheWalkWithAnError) {
    // With true the running handler removes Count, the entry behind it; with false it appends
    // CountTwice. Both change the list being walked.
    for (bool removeItself : {false, true}) {
        Printed p;
        int later = 0;
        Commander& c = p.commander;
        c.AddCommand("edit", "", [&c, removeItself] {
            if (removeItself) {
                c.RemoveCommand("edit", &Count);
            } else {
                // CountTwice is not registered yet, so the list really grows; adding Count again
                // would be dropped as a duplicate.
                c.AddCommand("edit", "", &CountTwice);
            }
        });
        c.AddCommand("edit", "", &Count);
        c.AddCommand("edit", "", [&later] { ++later; });
        counter = 0;
        try {
            c.ExecuteCommand("edit");
            // Unlike FAIL, this does not return from the test, so the checks below and the second
            // pass still run.
            ADD_FAILURE() << "no error";
        } catch (const Engine::InvalidOperationException& e) {
            EXPECT_STREQ(e.what(), "Collection was modified; enumeration operation may not execute.");
        }
        EXPECT_EQ(later, 0);
        // Zero in both passes: the walk stops right after the handler that made the change, before
        // Count gets its turn.
        EXPECT_EQ(counter, 0);
    }
    // A handler that changes other commands does not disturb the walk.
    Printed p;
    p.commander.AddCommand("other", "", &Count);
    p.commander.AddCommand("go", "", [&p] { p.commander.RemoveCommand("other", &Count); });
    EXPECT_TRUE(p.commander.ExecuteCommand("go"));
}

TEST(CommanderExecute, WithoutPrintFailuresAreSilentFalse) {
    Commander c;
    c.AddCommand("cmd", "", [](int) {});
    // In order: an empty line, an unknown name, a missing argument, one that does not parse and
    // one too many.
    for (const char* line : {"", "x", "cmd", "cmd x", "cmd 1 2"})
        EXPECT_FALSE(c.ExecuteCommand(line)) << line;
    EXPECT_TRUE(c.ExecuteCommand("cmd 1"));
}

TEST(CommanderExecute, NamesAreCaseSensitiveAndFirstTokenOnly) {
    Printed p;
    int got = 0;
    p.commander.AddCommand("Set", "", [&got](int v) { got = v; });
    EXPECT_FALSE(p.commander.ExecuteCommand("set 1"));
    EXPECT_EQ(p.Last(), "can't find console command:set");
    // Leading spaces are skipped and the comma ends the name. Comma and space together act as one
    // separator, otherwise an empty extra argument would break the count of one.
    EXPECT_TRUE(p.commander.ExecuteCommand("  Set, 7 "));
    EXPECT_EQ(got, 7);
}

}  // namespace
