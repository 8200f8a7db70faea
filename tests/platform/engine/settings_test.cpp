/*
 * Checks how game settings are read from JSON text, from a file and from the environment. Failures
 * must arrive as a settings error whose text says where and what; good input must fill the known
 * fields, list unknown keys and leave defaults in place. Environment values are applied as a
 * separate step after parsing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/settings.hpp"
#include "support/temp_dir.hpp"

using namespace Engine;

namespace {

struct BadSettings {
    const char* text;
    const char* expected;  // part of the error text
};

TEST(SettingsTest, BadFilesAreReportedWithWhereAndWhat) {
    const BadSettings cases[] = {
        {"{\n  \"productName\": \"x\",\n  \"version\": }", "game.json:3:14: malformed JSON"},
        {"", "game.json:1:1: malformed JSON"},
        {"[1, 2]", "game.json: the settings must be a JSON object, got array"},
        {"{\"configServerPort\": \"9902\"}", "setting \"configServerPort\" must be an integer, got string"},
        {"{\"productName\": 3}", "setting \"productName\" must be a string, got number"},
        {"{\"identifier\": \"../etc\"}", "setting \"identifier\" must be a non-empty name without '/'"},
    };
    for (const auto& c : cases) {
        try {
            Settings::Parse(c.text, "game.json");
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SettingsTest, KnownKeysAreReadAndUnknownOnesListed) {
    auto s = Settings::Parse(
        R"({"productName": "Demo", "gameId": "12345", "configServerPort": 9000, "colour": 1, "aesPassword": "p"})",
        "game.json");
    EXPECT_EQ(s.productName, "Demo");
    EXPECT_EQ(s.gameId, "12345");
    EXPECT_EQ(s.configServerPort, 9000);
    EXPECT_EQ(s.aesPassword.Reveal(), "p");
    EXPECT_EQ(s.unknownKeys, (std::vector<std::string>{"colour"}));
    EXPECT_EQ(s.identifier, "com.kestrune.game") << "defaults stay for absent keys";
}

TEST(SettingsTest, EnvironmentSecretsWinOverTheFile) {
    auto s = Settings::Parse(R"({"aesPassword": "fromfile", "hmacKey": "filekey"})", "game.json");
    setenv("KESTRUNE_AES_PASSWORD", "fromenv", 1);
    // A value inherited from the surrounding shell would replace "filekey" and fail the test.
    unsetenv("KESTRUNE_HMAC_KEY");
    s.ApplyEnvironment();
    // The environment belongs to the whole process; left set, the variable would reach later
    // tests.
    unsetenv("KESTRUNE_AES_PASSWORD");
    EXPECT_EQ(s.aesPassword.Reveal(), "fromenv");
    EXPECT_EQ(s.hmacKey.Reveal(), "filekey");
}

TEST(SettingsTest, MissingFileIsNamed) {
    TestSupport::TempDir dir;
    auto missing = dir.Path() / "nope.json";
    try {
        Settings::Load(missing);
        FAIL();
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }
    // The unnamed stream closes at the end of this statement, so Load finds the complete text.
    std::ofstream(dir.Path() / "ok.json") << R"({"version": "2.0"})";
    EXPECT_EQ(Settings::Load(dir.Path() / "ok.json").version, "2.0");
}

}  // namespace
