/*
 * Checks the console's information pages, from single value formatters up to whole pages of
 * sections. A section runs a callback that fills a map of names and values, then gives it out as
 * coloured text for the screen or as plain text for copying. The device page comes with seven
 * fixed sections, while the custom page starts with one user section and takes more from its
 * callers. Both pages are started without a view, and their sections are then read directly.
 * Section positions matter throughout, since the tests address them by index.
 */
#include <gtest/gtest.h>

#include "base/profiler.hpp"
#include "console/controller/info_windows.hpp"
#include "engine/trace_recorder.hpp"
#include "support/runtime_fixture.hpp"
#include "window/clipboard.hpp"

#include <thread>

namespace Core::Log {
namespace {

class InfoWindowsTest : public TestSupport::RuntimeTest {};

// The formatters are static and need no runtime, hence a plain TEST.
TEST(DeviceFormatters, ByteSizesAndOtherTexts) {
    // The unit changes at exactly 1024: 1023 stays in bytes, 1024 becomes 1.00 KB, and 1536 * 1024
    // is divided twice to give 1.50 MB. A small negative size keeps the byte unit. The LL suffix
    // makes the 5 GB product 64 bits wide; as int it would overflow.
    struct Case {
        std::int64_t size;
        const char* text;
    } cases[] = {{0, "0.00 B"},
                 {1023, "1023.00 B"},
                 {1024, "1.00 KB"},
                 {1536 * 1024, "1.50 MB"},
                 {5LL * 1024 * 1024 * 1024, "5.00 GB"},
                 {-5, "-5.00 B"}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceWindow::GetByteSizeText(c.size), c.text) << c.size;
    EXPECT_EQ(DeviceWindow::GetBatteryLevelText(-1), "Unavailable");
    EXPECT_EQ(DeviceWindow::GetBatteryLevelText(0.57f), "57%");
    // The tens digit is the major and the last digit the minor number: 45 gives 4.5.
    EXPECT_EQ(DeviceWindow::GetShaderLevelText(45), "Shader Model 4.5");
    // With 0 as the second argument the lengths come out at 96 pixels per inch: 960 / 96 = 10.00
    // in, and 10 * 2.54 = 25.40 cm.
    EXPECT_EQ(DeviceWindow::GetScreenPixelsText(960, 0), "960 px / 10.00 in / 25.40 cm");
    EXPECT_EQ(DeviceWindow::GetResolutionsText({{1920, 1080, 60}, {800, 600, 75}}),
              "1920 x 1080 @ 60Hz; 800 x 600 @ 75Hz");
    // Positions have two fixed decimals, whereas the time is written without padding, so 0.5 stays
    // "0.5".
    EXPECT_EQ(DeviceWindow::GetAccelerationEventsText({{{0.5f, -1, 0}, 0.25f}, {{0, 0, 1}, 0.5f}}),
              "Position:(0.50, -1.00, 0.00),deltaTime:0.25; Position:(0.00, 0.00, 1.00),deltaTime:0.5");
    EXPECT_EQ(DeviceWindow::GetAccelerationEventsText({}), "");
}

// Every row of every section is there, in the table's order, with an empty value where this machine
// cannot tell (a headless run has no graphics device to ask).
TEST_F(InfoWindowsTest, EveryDeviceRowIsKeptWhenItsValueIsUnknown) {
    DeviceWindow device;
    device.Start(nullptr);
    // Row counts in the order of Infos(). Adding or removing a row in a section means changing its
    // number here.
    const std::size_t rows[] = {13, 23, 5, 17, 18, 46, 11};
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(device.Infos()[k]->Entries().size(), rows[k]) << device.Infos()[k]->Title();
    const auto graphics = device.Infos()[5]->Entries();
    EXPECT_EQ(graphics.front().first, "Device ID");
    EXPECT_EQ(graphics.back().first, "Supports Set Constant Buffer");
    const auto profiler = device.Infos()[0]->Entries();
    // An unknown value leaves its name in place with an empty text, so the positions of the later
    // rows do not shift.
    EXPECT_EQ(profiler[1], (std::pair<std::string, std::string>{"Managed Heap Size", ""}));
    const auto input = device.Infos()[6]->Entries();
    EXPECT_EQ(input.back(), (std::pair<std::string, std::string>{"Acceleration Events", ""}));
    EXPECT_EQ(device.Infos()[2]->Entries().back().first, "Console Log Path");
}

TEST_F(InfoWindowsTest, DeviceSectionsHoldRealFactsInOrder) {
    DeviceWindow device;
    device.Start(nullptr);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(device.Infos().size(), 7u);
    const char* titles[] = {"Profiler Information", "Application Information", "Path Information",
                            "System Information",   "Screen Information",      "Graphics Information",
                            "Input Information"};
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(device.Infos()[k]->Title(), titles[k]);
    EXPECT_TRUE(device.Infos()[0]->Expanded());
    std::string system = device.Infos()[3]->ToString();
    // The expected number is asked from the same machine, so the check holds for any processor
    // count.
    EXPECT_NE(system.find("Processor Count:" + std::to_string(std::thread::hardware_concurrency())),
              std::string::npos)
        << system;
    EXPECT_NE(system.find("System Memory Size:"), std::string::npos);
    std::string screen = device.Infos()[4]->ToString();
    EXPECT_NE(screen.find("Current Resolution:1920 x 1080 @ 60Hz"), std::string::npos) << screen;
    std::string profiler = device.Infos()[0]->ToString();
    // With no trace being recorded the section reports a disabled profiler and no areas, and its
    // file entry names the command that starts a recording.
    for (const char* line : {"Supported:True", "Enabled:False", "Max Used Memory:",
                             "Log File:none (kestrune run --profile FILE.json)", "Area Count:0"})
        EXPECT_NE(profiler.find(line), std::string::npos) << line << "\n" << profiler;
    std::string paths = device.Infos()[2]->ToString();
    EXPECT_NE(paths.find("Temporary Cache Path:" + (dir.Path() / "cache").string()), std::string::npos)
        << paths;
}

// While a trace is recorded the profiler section says so, with the trace's file and what it holds.
TEST_F(InfoWindowsTest, ProfilerSectionShowsTheTraceBeingRecorded) {
    const auto file = dir.Path() / "trace.json";
    {
        // The profiler counts as enabled from here until Finish.
        Engine::TraceRecorder recorder(file, {}, "test");
        recorder.FrameBegins(1);
        {
            // The inner braces close both scopes before the frame is ended; they are the two areas
            // counted after Finish.
            KESTRUNE_PROFILE_SCOPE("One");
            KESTRUNE_PROFILE_SCOPE("Two");
        }
        recorder.FrameEnded(1, Engine::Profiler::Now(), Engine::Profiler::Now());
        DeviceWindow device;
        device.Start(nullptr);
        std::string profiler = device.Infos()[0]->ToString();
        for (const std::string& line : {std::string("Enabled:True"), "Log File:" + file.string()})
            EXPECT_NE(profiler.find(line), std::string::npos) << line << "\n" << profiler;
        EXPECT_EQ(profiler.find("Max Used Memory:0.00 B"), std::string::npos) << profiler;
        // The kinds of event are counted as they are written.
        recorder.Finish();
        // ToString collects the facts anew, so the same window shows the changed state without
        // another Start.
        profiler = device.Infos()[0]->ToString();
        for (const char* line : {"Enabled:False", "Area Count:2"})
            EXPECT_NE(profiler.find(line), std::string::npos) << line << "\n" << profiler;
    }
    EXPECT_FALSE(Engine::Profiler::Enabled());
}

TEST_F(InfoWindowsTest, SectionsRefreshOnlyExpandedAndAfterTheirInterval) {
    // Counts the runs of the callback, which makes each refresh visible as a new number. It is
    // captured by reference and so has to outlive `info`.
    int calls = 0;
    ConsoleItemInfo info(
        "Counter", [&calls](InfoMap& map) { map.Set("n", std::to_string(++calls)); }, true, 3);
    EXPECT_EQ(info.Text(), "<color=#8BDE00>n:</color>1\n");
    EXPECT_FALSE(info.OnRefresh(3.0f));  // the interval must be exceeded
    // Elapsed times add up: 3.0 alone equals the interval and does nothing, 3.0 + 0.01 exceeds it.
    EXPECT_TRUE(info.OnRefresh(0.01f));
    EXPECT_EQ(info.Text(), "<color=#8BDE00>n:</color>2\n");
    info.Expanded(false);
    // Ten seconds are well past the interval, but a folded section does not refresh.
    EXPECT_FALSE(info.OnRefresh(10));
    EXPECT_EQ(info.ToString(), "n:3\n");  // the copy text is formatted afresh, without colour
}

TEST_F(InfoWindowsTest, CustomPageMergesUserInfoAndAddsSectionsOnce) {
    CustomWindow custom;
    // Set before Start, and still in force for the user section afterwards.
    custom.SetUserInfoRefreshInterval(2);
    custom.Start(nullptr);
    ASSERT_EQ(custom.Infos().size(), 1u);
    auto& user = *custom.Infos()[0];
    EXPECT_EQ(user.Title(), "User Information");
    EXPECT_FLOAT_EQ(user.RefreshInterval(), 2);
    // ToString puts one colon between name and value; the second one belongs to the entry itself.
    EXPECT_EQ(user.ToString(), "Tip::You can add user data to display here\n");

    // Both actions write "level", so the result shows which ran last. They are kept in variables
    // because the same action is passed in again, once to be ignored as a duplicate and once to be
    // removed.
    InfoAction first = [](InfoMap& m) {
        m.Set("level", "1");
        m.Set("name", "ann");
    };
    InfoAction second = [](InfoMap& m) { m.Set("level", "7"); };
    custom.AddUserInfo(first);
    custom.AddUserInfo(second);
    custom.AddUserInfo(first);
    EXPECT_EQ(custom.UserInfoCount(), 2u);
    // The first action sets level 1 and the name, then the second overwrites the level with 7,
    // which keeps its place at the top. Had the repeated add counted, the first action would run
    // again and bring back 1.
    EXPECT_EQ(user.ToString(), "level:7\nname:ann\n");
    custom.RemoveUserInfo(second);
    // The map is filled again from the remaining action, so the level returns to 1 and no trace of
    // the removed one is left.
    EXPECT_EQ(user.ToString(), "level:1\nname:ann\n");

    custom.AddCustomItem(std::make_shared<ConsoleItemInfo>("Quests", nullptr));
    // A different object with the same title is not added: one user section and one "Quests" make
    // two. A section may also have no callback.
    custom.AddCustomItem(std::make_shared<ConsoleItemInfo>("Quests", nullptr));
    EXPECT_EQ(custom.Infos().size(), 2u);
    custom.OnClickCopyItemText(0);
    EXPECT_EQ(Engine::Clipboard::GetText(), "level:1\nname:ann\n");
    custom.OnClickExpandedItem(1);
    EXPECT_TRUE(custom.Infos()[1]->Expanded());
}

}  // namespace
}  // namespace Core::Log
