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
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->w, 1280);
    // Background, the button's face, the input's face and the first list row (the source lists 100).
    EXPECT_GT(PngProbe::Fraction(shot.get(), 100, 400, 200, 200, {0x1B, 0x1F, 0x2A}, 8), 0.99);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 470, 130, 20, 20, {58, 110, 165}, 12), 0.9);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 260, 150, 100, 10, {245, 247, 250}, 12), 0.9);
    EXPECT_GT(PngProbe::Fraction(shot.get(), 1000, 125, 200, 4, {44, 52, 68}, 12), 0.9);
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
    EXPECT_EQ(RunKestrune({"ui-preview", DEMO_SOURCE}).exitCode, 2);
}

}  // namespace
