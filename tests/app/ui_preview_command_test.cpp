/*
 * Runs the ui-preview command and judges it from outside, by its exit code, its printed text and
 * the colours in the PNG it writes. The drawing tests load that PNG through PngProbe and ask what
 * share of a rectangle is close to a given colour. The failure test writes faulty packages into a
 * temporary folder and expects exit code 1 for a bad source, but 2 for an incomplete command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "png_probe.hpp"
#include "process.hpp"
#include "support/temp_dir.hpp"

namespace {

using TestSupport::RunKestrune;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(UIPreviewCommandTest, WritesAScreenshotOfTheDemoScreen) {
    TestSupport::TempDir dir;
    const std::string png = (dir.Path() / "main.png").string();
    auto r = RunKestrune({"ui-preview", DEMO_SOURCE, "Demo", "Main", "--screenshot", png});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Previewed Demo / Main (1280 x 720)")) << r.out;
    std::string error;
    auto shot = PngProbe::Load(png.c_str(), error);
    // The probes below use the loaded surface, so a failed load has to end the test here.
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->w, 1280);
    // Background, the button's face, the input's face and the first list row (the source lists 100).
    EXPECT_GT(PngProbe::Fraction(shot.get(), 100, 400, 200, 200, {0x1B, 0x1F, 0x2A}, 8), 0.99);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 470, 130, 20, 20, {58, 110, 165}, 12), 0.9);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 260, 150, 100, 10, {245, 247, 250}, 12), 0.9);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 1000, 125, 200, 4, {44, 52, 68}, 12), 0.9);
}

// A package's pivot is what scale turns around; x, y stay the top-left corner, as the docs say and as
// SetPivot keeps them.
TEST(UIPreviewCommandTest, APivotScalesAboutItselfAndLeavesTheCornerWhereItIs) {
    TestSupport::TempDir dir;
    const auto source = dir.Path() / "Pivots";
    std::filesystem::create_directories(source);
    {
        std::FILE* f = std::fopen((source / "package.json").c_str(), "w");
        std::fputs(R"({"components": [{"name": "Main", "width": 400, "height": 200, "children": [
  {"type": "graph", "name": "back", "width": 400, "height": 200, "color": "#000000"},
  {"type": "graph", "name": "turned", "x": 100, "y": 50, "width": 40, "height": 40, "color": "#FF0000",
   "pivot": [0.5, 0.5], "scale": [2, 2]}]}]})",
                   f);
        // Closing flushes the JSON to disk, which must happen before the command below reads it.
        std::fclose(f);
    }
    const std::string png = (dir.Path() / "pivot.png").string();
    auto r = RunKestrune({"ui-preview", dir.Path().string(), "Pivots", "Main", "--screenshot", png});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto shot = PngProbe::Load(png.c_str(), error);
    ASSERT_TRUE(shot) << error;
    // Corner (100, 50), 40 x 40, doubled about its centre (120, 70): 80..160 across, 30..110 down.
    EXPECT_GT(PngProbe::Fraction(shot.get(), 82, 32, 76, 76, {255, 0, 0}, 8), 0.99);
    // If x and y placed the pivot instead of the corner, the square would span 60 to 140 across
    // and put red into this strip, which covers 40 to 76.
    EXPECT_GT(PngProbe::Fraction(shot.get(), 40, 30, 36, 80, {0, 0, 0}, 8), 0.99) << "left of it";
    // Scaling about the corner would stretch the square down to 130, into this strip that starts
    // at 114.
    EXPECT_GT(PngProbe::Fraction(shot.get(), 80, 114, 80, 40, {0, 0, 0}, 8), 0.99) << "below it";
}

TEST(UIPreviewCommandTest, BadSourcesSayWhatIsWrong) {
    TestSupport::TempDir dir;
    const auto bad = dir.Path() / "Broken";
    std::filesystem::create_directories(bad);
    {
        std::FILE* f = std::fopen((bad / "package.json").c_str(), "w");
        std::fputs("{\"components\": [{\"name\": \"A\", \"children\": [\n  {\"type\": \"knob\"}]}]}", f);
        std::fclose(f);
    }
    // Nesting deep enough to exhaust a recursive compiler's stack.
    const auto deep = dir.Path() / "Deep";
    std::filesystem::create_directories(deep);
    {
        std::string object = R"({"type": "text"})";
        // Wraps from the inside out, leaving the text widget under 3300 groups.
        for (int i = 0; i < 3300; ++i)
            object = R"({"type": "group", "children": [)" + object + "]}";
        std::FILE* f = std::fopen((deep / "package.json").c_str(), "w");
        std::fputs((R"({"components": [{"name": "A", "children": [)" + object + "]}]}").c_str(), f);
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // The positions are line:column, counted from 1. In Broken, 2:4 is the "type" key after two
    // spaces and a brace. In Deep, the text before the first group is 43 characters and each group
    // opens with 31, so 43 + 32 * 31 + 1 = 1036 is the brace of the 33rd group, the first one past
    // the limit.
    const Case cases[] = {
        {{"ui-preview", dir.Path().string(), "Nope", "A", "--headless"}, "no UI package source \"Nope\""},
        {{"ui-preview", dir.Path().string(), "Broken", "A", "--headless"},
         "Broken/package.json:2:4: unknown widget type \"knob\""},
        {{"ui-preview", dir.Path().string(), "Deep", "A", "--headless"},
         "Deep/package.json:1:1036: objects nested deeper than 32"},
        {{"ui-preview", DEMO_SOURCE, "Demo", "Missing", "--headless"},
         "package \"Demo\" has no component \"Missing\" (it has Row, Main)"},
    };
    for (const auto& c : cases) {
        auto r = RunKestrune(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.expected;
        EXPECT_TRUE(Has(r.err, c.expected)) << r.err;
    }
    // Package and component are left out here, which is a usage error and not a bad source.
    EXPECT_EQ(RunKestrune({"ui-preview", DEMO_SOURCE}).exitCode, 2);
}

}  // namespace
