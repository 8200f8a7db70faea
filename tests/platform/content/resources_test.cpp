/*
 * Writes files below the "resources" folder of the fixture and looks them up by relative path
 * without extension, both singly and as a listing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/resources.hpp"
#include "support/runtime_fixture.hpp"

using namespace Engine;

namespace {

class ResourcesTest : public TestSupport::RuntimeTest {
  protected:
    void Write(const std::string& relative, const std::string& text) {
        auto path = dir.Path() / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(ResourcesTest, TextsAreFoundByPathWithoutExtension) {
    Write("Log/Console.json", "{\"a\":1}");
    // Shares the stem of the real file, so a lookup that did not skip it could return "ignored".
    Write("Log/Console.json.meta", "ignored");
    Write("Log/Icons/info.png", "png");
    Write("Log/Icons/warn.png", "png");
    EXPECT_EQ(Resources::LoadText("Log/Console"), "{\"a\":1}");
    EXPECT_FALSE(Resources::LoadText("Log/Missing"));
    EXPECT_EQ(Resources::List("Log/Icons"), (std::vector<std::string>{"Log/Icons/info", "Log/Icons/warn"}));
}

TEST_F(ResourcesTest, PathsCannotLeaveTheFolder) {
    Write("inside.txt", "x");
    // The file exists outside the folder, so the refusals below are not just misses. The absolute
    // path is tried as well, because joining one with std::filesystem's operator/ drops the folder
    // in front.
    std::ofstream(dir.Path() / "secret.txt") << "s";
    EXPECT_TRUE(Resources::LoadText("inside"));
    EXPECT_FALSE(Resources::LoadText("../secret"));
    EXPECT_FALSE(Resources::LoadText((dir.Path() / "secret").string()));
    EXPECT_TRUE(Resources::List("..").empty());
}

}  // namespace
