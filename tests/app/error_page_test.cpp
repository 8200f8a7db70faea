#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "png_probe.hpp"
#include "process.hpp"
#include "support/temp_dir.hpp"
#include "xvfb.hpp"

namespace {

namespace fs = std::filesystem;

// A game whose start fails in a script, run in a window under Xvfb: the frame captured is the error
// page (its background, title, message and hint where the page puts them), and the page holds the
// message with the file and line (a different error draws a different message under the same title).
TEST(ErrorPageTest, AStartUpErrorInAWindowShowsThePage) {
    if (!TestSupport::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh)";
    TestSupport::Xvfb server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir dir;
    const fs::path game = dir.Path() / "game", scripts = game / "Assets/MainGame/Scripts/Lua";
    fs::create_directories(scripts / "Core/Common");
    std::ofstream(game / "content.json") << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})";
    std::ofstream(scripts / "Core/Common/Main.lua") << "return { start = function() require('Broken') end }";

    const auto shoot = [&](const std::string& broken, const std::string& name) {
        std::ofstream(scripts / "Broken.lua") << broken;
        const std::string shot = (dir.Path() / name).string();
        auto r = TestSupport::RunKestrune({"run", game.string(), "--frames", "5", "--screenshot", shot},
                                          server.Environment());
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err.find("no screenshot written"), std::string::npos) << r.err;
        std::string error;
        auto png = PngProbe::Load(shot.c_str(), error);
        EXPECT_TRUE(png) << shot << " " << error << "\n" << r.err;
        return std::pair(std::move(png), r.err);
    };
    auto shotOne = shoot("local x = {\nreturn x", "first.png");
    const auto& first = shotOne.first;
    const std::string& firstErr = shotOne.second;
    ASSERT_TRUE(first);
    EXPECT_NE(firstErr.find("Broken.lua:2:"), std::string::npos) << "the message the page shows\n"
                                                                 << firstErr;
    const SDL_Surface* s = first.get();
    const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
    const PngProbe::Rgb background{41, 13, 15}, title{255, 115, 107}, hint{255, 217, 89}, text{242, 237, 230};
    EXPECT_GT(PngProbe::Fraction(s, 0, 0, w, h, background, 6), 0.8) << "a full-window page";
    EXPECT_GT(PngProbe::Fraction(s, 0, 0, w / 2, h * 0.1f, title, 40), 0.01) << "the title at the top";
    EXPECT_GT(PngProbe::Fraction(s, 0, h * 0.9f, w / 2, h * 0.1f, hint, 40), 0.005)
        << "the hint at the bottom";
    EXPECT_LT(PngProbe::Fraction(s, 0, h * 0.5f, w, h * 0.4f, text, 60), 0.001) << "nothing but the message";

    auto shotTwo = shoot("return {", "second.png");
    const auto& second = shotTwo.first;
    const std::string& secondErr = shotTwo.second;
    ASSERT_TRUE(second);
    EXPECT_NE(secondErr.find("Broken.lua:1:"), std::string::npos) << secondErr;
    ASSERT_EQ(second->w, s->w);
    const auto differs = [&](float y0, float y1) {
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
            const auto* a = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            const auto* b = static_cast<const std::uint8_t*>(second->pixels) + y * second->pitch;
            if (std::memcmp(a, b, static_cast<std::size_t>(s->w) * 4) != 0) return true;
        }
        return false;
    };
    // (Above the title, the console's button may show an error count, depending on when it drew.)
    EXPECT_FALSE(differs(h * 0.04f, h * 0.1f)) << "the same title";
    EXPECT_TRUE(differs(h * 0.12f, h * 0.2f)) << "another file and line in the message";
}

}  // namespace
