/*
 * Tests the log window without a view, along with the record, queue, text cutting and prefix
 * matcher it builds on. A line enters through ThreadPushLog and waits in a bounded queue until
 * DrainThreadLogs turns it into a record with level, time and text. Records are stored in AllLogs
 * up to the window's capacity, and ViewLogs holds those that pass the level, search and collapse
 * settings. System lines go straight to the view and are not stored. A changed filter rebuilds the
 * view from the stored records, which is why many tests compare the two lists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/utf8.hpp"
#include "console/controller/log_window.hpp"
#include "console/controller/render_text.hpp"
#include "engine/preference_store.hpp"
#include "support/runtime_fixture.hpp"
#include "window/clipboard.hpp"

namespace Core::Log {
namespace {

class LogWindowTest : public TestSupport::RuntimeTest {
  protected:
    // A started window (no view) with `capacity` records.
    std::unique_ptr<LogWindow> Make(int capacity = 100) {
        auto window = std::make_unique<LogWindow>(capacity);
        window->Start(nullptr);
        window->OnShow();
        return window;
    }
    // Pushes and drains in one go, so the line is already a record on return and the queue does
    // not fill up. Type and stack are in the opposite order to ThreadPushLog, so that callers can
    // leave out the stack.
    static void Push(LogWindow& w, const std::string& text, Engine::LogType type = Engine::LogType::Log,
                     const std::string& stack = {}) {
        w.ThreadPushLog(text, stack, type);
        w.DrainThreadLogs();
    }
    static std::vector<std::string> ViewTexts(const LogWindow& w) {
        std::vector<std::string> out;
        for (int k = 0; k < w.ViewLogs().Count(); ++k)
            out.push_back(w.ViewLogs()[k].text);
        return out;
    }
};

TEST_F(LogWindowTest, LevelsComeFromThePrefixOrTheEngineType) {
    // A date and level prefix decides over the engine type, and is cut out of the text even in the
    // middle: "[net] <time> WARN slow" becomes "[net] slow". Without a prefix the type decides,
    // with Exception giving FATAL and Assert giving DEBUG.
    struct Case {
        std::string message;
        Engine::LogType type;
        LogLevel level;
        std::string text;
        std::string dateTime;  // empty: the current time
    } cases[] = {
        {"2024-05-06 07:08:09,123 ERROR - boom", Engine::LogType::Log, LogLevel::ERROR, "boom",
         "2024-05-06 07:08:09,123"},
        {"[net] 2024-05-06 07:08:09,12 WARN slow", Engine::LogType::Log, LogLevel::WARN, "[net] slow",
         "2024-05-06 07:08:09,12"},
        {"plain", Engine::LogType::Log, LogLevel::DEBUG, "plain", ""},
        {"careful", Engine::LogType::Warning, LogLevel::WARN, "careful", ""},
        {"thrown", Engine::LogType::Exception, LogLevel::FATAL, "thrown", ""},
        {"asserted", Engine::LogType::Assert, LogLevel::DEBUG, "asserted", ""},
        {"failed", Engine::LogType::Error, LogLevel::ERROR, "failed", ""},
    };
    auto w = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Push(*w, c.message, c.type);
        const LogInfo& info = w->AllLogs()[w->AllLogs().Count() - 1];
        EXPECT_EQ(info.level, c.level);
        EXPECT_EQ(info.text, c.text);
        if (!c.dateTime.empty()) {
            EXPECT_EQ(info.dateTime, c.dateTime);
        } else {
            // The current time cannot be predicted, so its length of 23 characters stands in for
            // its format.
            EXPECT_EQ(info.dateTime.size(), std::string("yyyy-MM-dd HH:mm:ss,fff").size()) << info.dateTime;
        }
    }
    // "plain" and "asserted" are the two DEBUG lines, "boom" and "failed" the two ERROR lines.
    EXPECT_EQ(w->LogCount(LogLevel::DEBUG), 2);
    EXPECT_EQ(w->LogCount(LogLevel::ERROR), 2);
}

TEST_F(LogWindowTest, AFullBufferDropsTheOldest) {
    auto w = Make(3);
    for (const char* text : {"a", "b", "c", "d"})
        Push(*w, text);
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(w->AllLogs().Count(), 3);
    EXPECT_EQ(w->LogCount(LogLevel::DEBUG), 4);  // counted since the last clear
}

TEST_F(LogWindowTest, CollapseTogglesAndSearchRefilterFromTheStoredLogs) {
    auto w = Make();
    for (int k = 0; k < 5; ++k)
        Push(*w, "same");
    Push(*w, "Other Thing", Engine::LogType::Warning);
    w->ToggleCollapse();
    ASSERT_TRUE(w->IsCollapseOn());
    // Six records become two rows, in the order in which each text first came.
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"same", "Other Thing"}));
    EXPECT_EQ(w->CollapseCount(w->ViewLogs()[0]), 5);
    Push(*w, "same");
    // A repeat that arrives while collapsed raises the count of its row from 5 to 6 and adds no
    // row; all seven records reappear when collapsing is switched off.
    EXPECT_EQ(w->CollapseCount(w->ViewLogs()[0]), 6);
    w->ToggleCollapse();
    EXPECT_EQ(w->ViewLogs().Count(), 7);

    w->ToggleLevel(LogLevel::DEBUG);
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"Other Thing"}));
    Push(*w, "hidden");
    // Six "same" lines and "hidden" make 7. Together with the one warning they are the 8 records
    // seen at the end.
    EXPECT_EQ(w->LogCount(LogLevel::DEBUG), 7);  // still counted on its button
    EXPECT_EQ(w->ViewLogs().Count(), 1);
    w->ToggleLevel(LogLevel::DEBUG);

    w->OnInputSearchLog("oth.r\\s+THING");  // a case-insensitive regular expression
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"Other Thing"}));
    w->OnInputSearchLog("");
    EXPECT_EQ(w->ViewLogs().Count(), 8);
}

TEST_F(LogWindowTest, TogglesPersistInThePreferenceStore) {
    {
        // The block destroys the first window, so the second one can know the settings only from
        // the store.
        auto w = Make();
        w->ToggleLevel(LogLevel::WARN);
        w->ToggleCollapse();
    }
    auto& prefs = Engine::PreferenceStore::Current();
    // The default of -1 tells a missing key from a stored 0. Levels start switched on and
    // collapsing switched off, so one toggle leaves 0 and 1.
    EXPECT_EQ(prefs.GetInt("Console.WARN", -1), 0);
    EXPECT_EQ(prefs.GetInt("Console.CollapseToggle", -1), 1);
    auto w = Make();
    EXPECT_FALSE(w->IsLevelOn(LogLevel::WARN));
    EXPECT_TRUE(w->IsLevelOn(LogLevel::ERROR));
    EXPECT_TRUE(w->IsCollapseOn());
}

TEST_F(LogWindowTest, ABadExpressionShowsOneErrorLineAndNoLogs) {
    auto w = Make();
    Push(*w, "one");
    Push(*w, "two");
    w->OnInputSearchLog("([unclosed");
    ASSERT_EQ(w->ViewLogs().Count(), 1);
    const LogInfo& line = w->ViewLogs()[0];
    // The error takes the place of the logs as a System line, so it is not stored among them.
    EXPECT_EQ(line.level, LogLevel::System);
    EXPECT_NE(line.text.find("FilterLog Exception:"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("offset"), std::string::npos) << line.text;
    // While the expression is bad a new line is stored but not shown. The next valid one filters
    // all three records, and "t" is found in "two" and "three".
    Push(*w, "three");
    EXPECT_EQ(w->ViewLogs().Count(), 1);
    w->OnInputSearchLog("t");
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"two", "three"}));
}

TEST_F(LogWindowTest, SystemLinesAreColouredUnsavedAndGoneAtTheNextRefilter) {
    auto w = Make();
    Push(*w, "kept");
    w->SystemPrint("result");
    ASSERT_EQ(w->ViewLogs().Count(), 2);
    const LogInfo& system = w->ViewLogs()[1];
    EXPECT_EQ(system.text, "<color=#1afa29>result</color>");
    EXPECT_FALSE(system.stackTrace.has_value());
    std::string row = w->GetRendererLogString(system, false, 0, 0);
    // The time is put inside the colour tag, so the whole row is coloured. Width and font size 0
    // leave the row uncut.
    EXPECT_EQ(row, "<color=#1afa29>" + system.dateTime + " result</color>");
    EXPECT_EQ(w->AllLogs().Count(), 1);
    // Toggling ERROR serves just to force a refilter; "kept" is a DEBUG line and is not affected
    // by it.
    w->ToggleLevel(LogLevel::ERROR);
    EXPECT_EQ(ViewTexts(*w), (std::vector<std::string>{"kept"}));
}

TEST_F(LogWindowTest, SaveWritesTheStoredLogsToAllLog) {
    auto w = Make();
    Push(*w, "2024-01-02 03:04:05,678 INFO - started", Engine::LogType::Log);
    Push(*w, "bad", Engine::LogType::Error, "at frame 1");
    w->SystemPrint("not saved");
    w->OnClickSaveLogs();
    std::ifstream in(LogWindow::SavePath());
    std::stringstream text;
    text << in.rdbuf();
    // The time of this line is the clock's, so the expected text takes it from the record.
    const LogInfo& bad = w->AllLogs()[1];
    EXPECT_EQ(text.str(),
              "2024-01-02 03:04:05,678 INFO\nstarted\n" + bad.dateTime + " ERROR\nbad\nat frame 1\n");
    const LogInfo& last = w->ViewLogs()[w->ViewLogs().Count() - 1];
    EXPECT_EQ(last.text, "<color=#1afa29>Save Logs Success:" + LogWindow::SavePath().string() + "</color>");
    EXPECT_EQ(LogWindow::SavePath().filename(), "all.log");
}

TEST_F(LogWindowTest, ASaveThatCannotWriteSaysSo) {
    auto w = Make();
    Push(*w, "x");
    // Opening a folder for writing fails whatever rights the test runs with.
    std::filesystem::create_directories(LogWindow::SavePath());  // a folder where the file should be
    w->OnClickSaveLogs();
    const LogInfo& last = w->ViewLogs()[w->ViewLogs().Count() - 1];
    EXPECT_NE(last.text.find("Save Logs Exception:"), std::string::npos) << last.text;
}

TEST_F(LogWindowTest, RowTextsAreCutToTheWidthAndToTheLabelLimit) {
    auto w = Make();
    // The time takes 23 characters and the space one, which leaves 6 of the 30 for the text.
    LogInfo plain{"2024-01-01 00:00:00,000", std::string(100, 'x'), std::string("stack"), LogLevel::DEBUG};
    // 200 units wide at font size 20: 30 characters, then "...".
    EXPECT_EQ(w->GetRendererLogString(plain, false, 20, 200), "2024-01-01 00:00:00,000 xxxxxx...");
    // An expanded row is not cut to the width and has the stack on a line of its own.
    EXPECT_EQ(w->GetRendererLogString(plain, true, 20, 200),
              "2024-01-01 00:00:00,000 " + std::string(100, 'x') + "\nstack");
    // Font size 30 lowers the limit to 20 characters, and the tag counts towards it: 15 for the
    // opening tag and 5 for "T yyy". The closing tag is added after the dots so that the colour
    // still ends.
    LogInfo coloured{"T", "<color=#ff0000>" + std::string(50, 'y') + "</color>", std::nullopt,
                     LogLevel::System};
    EXPECT_EQ(w->GetRendererLogString(coloured, false, 30, 200), "<color=#ff0000>T yyy...</color>");

    std::string huge(20000, 'z');
    Push(*w, huge);
    std::string row = w->GetRendererLogString(w->ViewLogs()[0], true, 0, 0);
    // The limit covers the whole row including its time, so even an expanded row can lose the end
    // of its text.
    EXPECT_EQ(row.size(), static_cast<std::size_t>(BaseWindow::MAX_RENDER_TEXT_LENGTH));
    EXPECT_EQ(w->ViewLogs()[0].text.size(), huge.size());  // the record keeps all of it
}

// Characters, not bytes: a CJK character (three bytes) counts one, and no cut falls inside a tag.
TEST_F(LogWindowTest, TextsAreCutByCharactersAndNeverInsideATag) {
    auto w = Make();
    std::string cjk;
    for (int k = 0; k < 100; ++k)
        cjk += "\xe5\xad\x97";  // 字
    // After 24 characters of time and space, 6 of these characters fit, which are 18 bytes.
    // Counting bytes would leave room for two.
    LogInfo wide{"2024-01-01 00:00:00,000", cjk, std::nullopt, LogLevel::DEBUG};
    std::string row = w->GetRendererLogString(wide, false, 20, 200);
    EXPECT_EQ(Engine::Utf8::Decode(row).size(), 30u + 3u) << "30 characters, then \"...\"";

    std::string many;
    for (int k = 0; k < 20000; ++k)
        many += "\xe5\xad\x97";
    EXPECT_EQ(Engine::Utf8::Decode(BaseWindow::GetRenderString(many)).size(),
              static_cast<std::size_t>(BaseWindow::MAX_RENDER_TEXT_LENGTH));

    struct Case {
        std::string text;
        std::size_t count;
        std::string kept;
    };
    // The opening tag is 15 characters long, so in the tagged text it ends at 17. A cut at 5 falls
    // inside it and moves back to 2, a cut at 18 keeps "c", and a cut at 21 falls into the closing
    // tag and moves back to 19. The "<" in "1 < 2" starts no tag although a ">" follows. One
    // literal is split before "b" because a hex escape takes in every hex digit after it, and b is
    // one.
    for (const Case& c : std::vector<Case>{
             {"abc", 5, "abc"},
             {"abcdef", 3, "abc"},
             {"a\xe5\xad\x97"
              "b",
              2, "a\xe5\xad\x97"},
             {"ab<color=#FFCA00>cd</color>", 5, "ab"},  // inside the opening tag
             {"ab<color=#FFCA00>cd</color>", 18, "ab<color=#FFCA00>c"},
             {"ab<color=#FFCA00>cd</color>", 21, "ab<color=#FFCA00>cd"},  // inside the closing tag
             {"1 < 2 and 3 > 2", 4, "1 < "},                              // not a tag
         }) {
        EXPECT_EQ(FirstCharacters(c.text, c.count), c.kept) << c.text << " " << c.count;
    }
}

TEST_F(LogWindowTest, ClearCopyAndExpand) {
    auto w = Make();
    Push(*w, "first", Engine::LogType::Error, "trace");
    Push(*w, "second");
    w->OnClickCopyItemLog(0);
    EXPECT_EQ(Engine::Clipboard::GetText(), w->ViewLogs()[0].dateTime + " ERROR\nfirst\ntrace");
    w->OnClickExpandedItem(1);
    EXPECT_EQ(w->FocusExpandedIndex(), 1);
    // One row at most is expanded: a click on another row moves the expansion, and a second click
    // on the same row ends it with -1.
    w->OnClickExpandedItem(0);
    EXPECT_EQ(w->FocusExpandedIndex(), 0);
    w->OnClickExpandedItem(0);
    EXPECT_EQ(w->FocusExpandedIndex(), -1);
    // Expands a row again so that clearing has an index to reset; otherwise it would point to a
    // row that is gone.
    w->OnClickExpandedItem(1);
    w->OnClickClearLogs();
    EXPECT_EQ(w->FocusExpandedIndex(), -1);
    EXPECT_EQ(w->AllLogs().Count(), 0);
    EXPECT_EQ(w->ViewLogs().Count(), 0);
    EXPECT_EQ(w->LogCount(LogLevel::ERROR), 0);
}

TEST(LogInfoTest, EqualityAndHashIgnoreTheTime) {
    LogInfo a{"1", "text", std::string("st"), LogLevel::WARN};
    LogInfo b{"2", "text", std::string("st"), LogLevel::WARN};
    // Differs from `a` by its missing stack alone, which is enough to make the two unequal. In
    // ToString a missing stack leaves out its line.
    LogInfo c{"1", "text", std::nullopt, LogLevel::WARN};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.ToString(), "1 WARN\ntext\nst");
    EXPECT_EQ(c.ToString(), "1 WARN\ntext");
}

TEST(LogQueueTest, AFullQueueDropsAndCountsAndKeepsOrder) {
    LogQueue queue(4);
    // A full queue refuses new entries, so "4" and "5" are lost and the oldest four stay. The
    // window's record buffer does the opposite and gives up its oldest.
    for (int k = 0; k < 6; ++k)
        queue.TryPush(std::to_string(k), {}, Engine::LogType::Log);
    EXPECT_EQ(queue.Dropped(), 2u);
    std::vector<std::string> got;
    queue.Drain([&](ThreadLog& log) { got.push_back(log.condition); });
    EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "2", "3"}));
    // TakeDropped returns the count and resets it, so a loss is reported once; Dropped above
    // merely reads it.
    EXPECT_EQ(queue.TakeDropped(), 2u);
    EXPECT_EQ(queue.TakeDropped(), 0u);
    EXPECT_TRUE(queue.TryPush("again", {}, Engine::LogType::Log));
}

TEST_F(LogWindowTest, DroppedLinesAreReportedByOneWarning) {
    auto w = Make();
    // Nothing is drained in between, so exactly the five lines beyond the capacity are lost.
    for (std::size_t k = 0; k < LogWindow::THREAD_LOG_CAPACITY + 5; ++k)
        w->ThreadPushLog("line", {}, Engine::LogType::Log);
    w->DrainThreadLogs();
    // The warning is added after the drained lines. It is therefore the newest record and survives
    // although this window keeps just 100.
    const LogInfo& last = w->AllLogs()[w->AllLogs().Count() - 1];
    EXPECT_EQ(last.level, LogLevel::WARN);
    EXPECT_EQ(last.text, "Console log queue full: 5 log lines dropped");
}

}  // namespace
}  // namespace Core::Log

namespace Core::Log {
namespace {

// The hand-made prefix matcher gives what the expression gives.
TEST(Log4NetPrefix, AgreesWithTheExpression) {
    Regex expression(LogWindow::Log4NetPattern());
    // Without a working expression there would be nothing to compare the matcher with.
    ASSERT_TRUE(expression.Ok()) << expression.Error();
    // The texts lie close to the edges of the pattern: one to five digits after the comma or none,
    // one or two dashes, a tab, a digit right before the year, a longer or lower-case level, a
    // missing end, and a later prefix after a failed one. No result is written down, because the
    // expression supplies it.
    const char* cases[] = {
        "2024-05-06 07:08:09,123 ERROR - boom",
        "2024-05-06 07:08:09,1 INFO x",
        "2024-05-06 07:08:09,12345 INFO x",
        "2024-05-06 07:08:09,1234 WARN -\tx",
        "2024-05-06 07:08:09,1234 WARN -- x",
        "x 12024-05-06 07:08:09,5 System  y",
        "2024-05-06 07:08:09,5 DEBUGX z 2024-05-06 07:08:09,5 FATAL - late",
        "2024-05-06 07:08:09, INFO x",
        "2024-05-06 07:08:09,12 info x",
        "2024-05-06 07:08:09,12 INFO",
        "2024-05-06 07:08:09,12 INFO ",
        "1999-1-01 00:00:00,0 INFO no",
        "",
        "plain text 12:34:56",
    };
    for (const char* text : cases) {
        Regex::Group want[3], got[3];
        bool expected = expression.Search(text, want, 3);
        EXPECT_EQ(LogWindow::MatchLog4NetPrefix(text, got), expected) << text;
        // Without a match the groups carry no positions worth comparing.
        if (!expected) continue;
        // Compares where the three groups begin and end, so a matcher that finds the prefix but
        // splits it differently fails as well.
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(got[g].begin, want[g].begin) << text << " group " << g;
            EXPECT_EQ(got[g].end, want[g].end) << text << " group " << g;
        }
    }
}

}  // namespace
}  // namespace Core::Log
