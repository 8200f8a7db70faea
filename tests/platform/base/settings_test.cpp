/*
 * Feeds JSON text and files to Settings and checks either the fields that come out or the text of
 * the SettingsError that is thrown. Settings::Parse takes the text together with a file name that
 * turns up again in its errors; Settings::Load is used where the file itself is what matters. Bad
 * input sits in tables next to a fragment of the expected message, and a loop runs each row.
 * ApplyEnvironment works on settings that are already parsed, so it has to come after Parse to
 * override the file's values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <fstream>

#include "base/settings.hpp"
#include "support/temp_dir.hpp"

using namespace Engine;

namespace {

// One row of bad input. Both pointers refer to string literals, so the struct owns nothing; text
// built at run time needs a std::string member instead.
struct BadSettings {
    const char* text;
    const char* expected;  // part of the error text
};

TEST(SettingsTest, BadFilesAreReportedWithWhereAndWhat) {
    // Lines and columns count from 1: in the first case the third line has two spaces, nine
    // characters of "version" with its quotes, a colon and a space, so the stray brace is at 3:14.
    // Whole numbers out of range get a range message, while 1e30 is a floating-point number and
    // gets the type message. 99999999999 has to be checked before any narrowing, because its low
    // 16 bits are 59391, which would pass as a port.
    const BadSettings cases[] = {
        {"{\n  \"productName\": \"x\",\n  \"version\": }", "game.json:3:14: malformed JSON"},
        {"", "game.json:1:1: malformed JSON"},
        {"[1, 2]", "game.json: the settings must be a JSON object, got array"},
        {"{\"configServerPort\": \"9902\"}", "setting \"configServerPort\" must be an integer, got string"},
        {"{\"productName\": 3}", "setting \"productName\" must be a string, got number"},
        {"{\"identifier\": \"../etc\"}", "setting \"identifier\" must be 1 to 128 letters"},
        {"{\"identifier\": \"\\u0000\"}", "setting \"identifier\" must be 1 to 128 letters"},
        {"{\"identifier\": \"..\"}", "setting \"identifier\" must be 1 to 128 letters"},
        {"{\"identifier\": \"\"}", "setting \"identifier\" must be 1 to 128 letters"},
        {"{\"configServerPort\": 99999999999}",
         "setting \"configServerPort\" must be an integer from 1 to 65535"},
        {"{\"configServerPort\": -1}", "setting \"configServerPort\" must be an integer from 1 to 65535"},
        {"{\"configServerPort\": 0}", "setting \"configServerPort\" must be an integer from 1 to 65535"},
        {"{\"soundMemoryBudget\": 1000}", "setting \"soundMemoryBudget\" must be an integer from 1048576 to"},
        {"{\"configServerPort\": 1e30}", "setting \"configServerPort\" must be an integer, got number"},
        {"{\"httpMaxBodySize\": 0}", "setting \"httpMaxBodySize\" must be an integer from 1 to"},
        {"{\"remoteMaxPendingBytes\": 100}",
         "setting \"remoteMaxPendingBytes\" must be an integer from 4096 to 1073741824"},
        {"{\"audio\": \"OpenAL\"}", "setting \"audio\" must be \"auto\", \"openal\" or \"null\""},
        {"{\"sdkStandIn\": \"login\"}", "setting \"sdkStandIn\" must be an object, got string"},
        {"{\"screen\": [1080, 1920]}", "setting \"screen\" must be an object such as"},
        {"{\"screen\": {\"width\": 0}}", "setting \"screen.width\" must be an integer from 1 to 16384"},
        {"{\"screen\": {\"height\": \"1920\"}}", "setting \"screen.height\" must be an integer, got string"},
        {"{\"screen\": {\"widht\": 1080}}",
         "setting \"screen\" knows \"width\" and \"height\", not \"widht\""},
        {"{\"orientation\": \"Portrait\"}", "setting \"orientation\" must be \"portrait\" or \"landscape\""},
    };
    for (const auto& c : cases) {
        try {
            Settings::Parse(c.text, "game.json");
            // Reached when Parse returns instead of throwing. The failure is recorded without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SettingsTest, IdentifiersOfUpToTheLimitAreKept) {
    // Round brackets matter here: with braces the compiler would prefer a list of characters over
    // a count and a fill character.
    const std::string longest(Settings::kMaxIdentifierLength, 'a');
    EXPECT_EQ(Settings::Parse("{\"identifier\": \"" + longest + "\"}", "game.json").identifier, longest);
    // One character more than the limit, so this and the line before pin the boundary from both
    // sides.
    EXPECT_THROW(Settings::Parse("{\"identifier\": \"" + longest + "b\"}", "game.json"), SettingsError);
    // Dots, hyphens, underscores and digits are accepted inside an identifier, although the table
    // above has ".." refused.
    EXPECT_EQ(Settings::Parse(R"({"identifier": "com.my-studio.game_2"})", "game.json").identifier,
              "com.my-studio.game_2");
}

// A syntax error names the file, line, column and the setting being read; the text of the value never
// appears, whatever the damage.
TEST(SettingsTest, MalformedFilesNeverQuoteASecret) {
    const std::string secret = "Sup3rS3cretValue";
    // The text is a std::string because each case is joined at run time; a const char* to the
    // joined text would dangle once the temporary is gone.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"{\"aesPassword\": \"" + secret + "}", "game.json:1:"},                // unterminated
        {"{\"hmacKey\": \"" + secret + "\n\"}", "near setting \"hmacKey\""},    // raw line feed
        {"{\"aesPassword\": " + secret + "}", "near setting \"aesPassword\""},  // not quoted
        {"{\n\"productName\": \"x\",\n\"hmacKey\": \"" + secret + "\" \"x\"}", "game.json:3:"},  // junk after
        {"{\"aesPassword\": \"" + secret + "\xff\"}", "near setting \"aesPassword\""},           // bad UTF-8
    };
    for (const auto& c : cases) {
        try {
            Settings::Parse(c.text, "game.json");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const SettingsError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            // Searching for the first five characters also catches a message that quotes just the
            // start of the value.
            EXPECT_EQ(what.find("Sup3r"), std::string::npos) << what;
            // nlohmann::json puts the raw input after the words "last read" in its own messages,
            // so finding them would mean such a message was passed on unfiltered.
            EXPECT_EQ(what.find("last read"), std::string::npos) << what;
        }
    }
}

// Only regular files of a bounded size are read: a device or a FIFO fails at once instead of reading
// for ever or hanging.
TEST(SettingsTest, OnlyBoundedRegularFilesAreRead) {
    TestSupport::TempDir dir;
    const std::filesystem::path fifo = dir.Path() / "fifo.json";
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // wait for ever and hang the test run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path big = dir.Path() / "big.json";
    // The filler alone is as long as the limit, and the 13 characters around it take the file past
    // it. The temporary stream is closed at the end of the statement, so the file is complete
    // before Load sees it.
    std::ofstream(big) << "{\"qLink\": \"" << std::string(Settings::kMaxFileSize, 'x') << "\"}";
    const struct {
        std::filesystem::path file;
        const char* expected;
    } cases[] = {
        {"/dev/zero", "not a regular file (a character device)"},
        {fifo, "not a regular file (a FIFO)"},
        {dir.Path(), "is a directory"},
        {big, "larger than the limit of 1048576 bytes"},
    };
    for (const auto& c : cases) {
        try {
            Settings::Load(c.file);
            ADD_FAILURE() << "no error for " << c.file;
        } catch (const SettingsError& e) {
            // The path, the fixed phrase and the reason are searched as one string, so they must
            // follow each other directly in the message.
            EXPECT_NE(
                std::string(e.what()).find(c.file.string() + ": settings file cannot be read: " + c.expected),
                std::string::npos)
                << e.what();
        }
    }
}

TEST(SettingsTest, KnownKeysAreReadAndUnknownOnesListed) {
    auto s = Settings::Parse(
        R"({"productName": "Demo", "gameId": "12345", "configServerPort": 9000, "colour": 1, "aesPassword": "p",
            "audio": "null", "crashEndpoint": "http://127.0.0.1:1/c", "sdkStandIn": {"ad": {"reward": "skip"}},
            "remoteMaxPendingBytes": 65536, "soundMemoryBudget": 8388608})",
        "game.json");
    EXPECT_EQ(s.crashEndpoint, "http://127.0.0.1:1/c");
    // The object is written out again without the spaces it had in the file, so the comparison is
    // with the compact form and not with the source text.
    EXPECT_EQ(s.sdkStandIn, R"({"ad":{"reward":"skip"}})") << "kept as compact text for the stand-ins";
    EXPECT_EQ(s.productName, "Demo");
    EXPECT_EQ(s.gameId, "12345");
    EXPECT_EQ(s.configServerPort, 9000);
    EXPECT_EQ(s.remoteMaxPendingBytes, 65536u);
    EXPECT_EQ(s.aesPassword.Reveal(), "p");
    // This is the string "null", one of the three accepted audio names, and not a JSON null.
    EXPECT_EQ(s.audio, "null");
    EXPECT_EQ(s.soundMemoryBudget, 8388608u);
    EXPECT_EQ(s.unknownKeys, (std::vector<std::string>{"colour"}));
    EXPECT_EQ(s.identifier, "com.kestrune.game") << "defaults stay for absent keys";
}

// Unknown keys are listed in the file's order, each once; a repeated known key keeps its last value.
TEST(SettingsTest, RepeatedKeysAreReadOnceInFileOrder) {
    // The names are chosen so that the file's order, zeta then alpha, differs from the
    // alphabetical one; a parser that sorted its keys would fail. The second zeta adds no entry,
    // while the second productName replaces "A" with "B".
    auto s = Settings::Parse(R"({"zeta": 1, "productName": "A", "alpha": 2, "zeta": 3, "productName": "B"})",
                             "game.json");
    EXPECT_EQ(s.productName, "B");
    EXPECT_EQ(s.unknownKeys, (std::vector<std::string>{"zeta", "alpha"}));
}

TEST(SettingsTest, EnvironmentSecretsWinOverTheFile) {
    auto s = Settings::Parse(R"({"aesPassword": "fromfile", "hmacKey": "filekey"})", "game.json");
    setenv("KESTRUNE_AES_PASSWORD", "fromenv", 1);
    // A key inherited from the shell that runs the tests would replace "filekey" and make the
    // result depend on the machine.
    unsetenv("KESTRUNE_HMAC_KEY");
    s.ApplyEnvironment();
    // Removed before the checks so that the variable does not leak into later tests of this
    // process. It also means that the value checked below must be held by s itself.
    unsetenv("KESTRUNE_AES_PASSWORD");
    EXPECT_EQ(s.aesPassword.Reveal(), "fromenv");
    EXPECT_EQ(s.hmacKey.Reveal(), "filekey");
}

TEST(SettingsTest, MissingFileIsNamed) {
    TestSupport::TempDir dir;
    auto missing = dir.Path() / "nope.json";
    try {
        Settings::Load(missing);
        // FAIL returns from the test, so the second half with a readable file does not run when
        // the missing file goes unnoticed.
        FAIL();
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }
    std::ofstream(dir.Path() / "ok.json") << R"({"version": "2.0"})";
    EXPECT_EQ(Settings::Load(dir.Path() / "ok.json").version, "2.0");
}

}  // namespace

namespace {

// Every listed key is one the parser reads, and a key a few letters off is told its right name.
TEST(SettingsTest, ScreenSizeAndOrientation) {
    auto s =
        Settings::Parse(R"({"screen": {"width": 1080, "height": 1920}, "orientation": "portrait"})", "g");
    EXPECT_EQ(s.screenWidth, 1080);
    EXPECT_EQ(s.screenHeight, 1920);
    EXPECT_EQ(s.orientation, "portrait");
    // Parse returns new settings, so the width of 1080 from the first text must not survive the
    // assignment. A width of 0 lies outside the accepted 1 to 16384, so it cannot be mistaken for
    // a size given in a file.
    s = Settings::Parse(R"({"screen": {"height": 600}})", "g");
    EXPECT_EQ(s.screenWidth, 0) << "a side left out is the default's";
    EXPECT_EQ(s.screenHeight, 600);
    EXPECT_TRUE(s.unknownKeys.empty());
}

TEST(SettingsTest, EveryKeyIsKnownAndATypoIsToldTheNearestOne) {
    for (std::string_view key : Settings::Keys()) {
        // A key that refuses the fallback "x" makes Parse throw, which ends the test, so such a
        // key needs a branch of its own here.
        const std::string value = key == "configServerPort" || key == "httpMaxBodySize" ? "1"
                                  : key == "sdkStandIn"                                 ? "{}"
                                  : key == "audio"                                      ? "\"null\""
                                  : key == "screen"                                     ? "{\"width\": 9}"
                                  : key == "orientation"                                ? "\"portrait\""
                                  : key == "identifier"                                 ? "\"com.example.x\""
                                                                                        : "\"x\"";
        const auto s = Settings::Parse("{\"" + std::string(key) + "\": " + value + "}", "game.json");
        EXPECT_TRUE(s.unknownKeys.empty()) << key;
        // A correctly spelled key must be its own nearest match, even where other keys are spelled
        // much like it.
        EXPECT_EQ(Settings::NearestKey(key), key);
    }
    // The near misses cover a dropped letter, wrong capitals and an added underscore: "hmac_key"
    // needs two edits to become "hmacKey". The loop keeps the temporary vector alive, so the
    // references into it stay valid.
    for (const auto& [typo, nearest] :
         std::vector<std::pair<std::string, std::string>>{{"productNme", "productName"},
                                                          {"Identifier", "identifier"},
                                                          {"audo", "audio"},
                                                          {"hmac_key", "hmacKey"},
                                                          {"configserverport", "configServerPort"},
                                                          {"colour", ""},
                                                          {"x", ""}}) {
        EXPECT_EQ(Settings::NearestKey(typo), nearest) << typo;
    }
}

}  // namespace
