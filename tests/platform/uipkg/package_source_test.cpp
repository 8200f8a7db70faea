/*
 * Compiles UI packages from a JSON source and its images, each written to a temporary folder by
 * WriteKit. The first test follows a valid kit through to the packed atlas, the sprite table and
 * the binary description, which must be readable by ReadPackage. The second feeds in broken
 * sources and looks for the expected text in each PackageSourceError.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"
#include "uipkg/package_source.hpp"
#include "uipkg_test_util.hpp"

using namespace UIPkg;

TEST(PackageSource, CompilesComponentsAndPacksImagesIntoAnAtlas) {
    TestSupport::TempDir dir;
    const auto folder = UIPkgTest::WriteKit(dir.Path(), R"({
  "images": [{"file": "frame.png", "border": [4, 4, 4, 4]}],
  "components": [
    {"name": "Main", "width": 400, "height": 300, "children": [
      {"type": "image", "name": "a", "image": "red.png"},
      {"type": "image", "name": "b", "image": "frame.png", "sliced": true, "relations": ["width", "bottom"]}
    ]}
  ]
})");
    const CompiledPackage out = CompilePackageSource(folder);
    EXPECT_EQ(out.name, "Kit");
    ASSERT_EQ(out.atlases.size(), 1u);
    EXPECT_EQ(out.atlases[0].fileName, "Kit_atlas0.png");
    EXPECT_EQ(out.desc.atlases[0].file, "Kit_atlas0");
    EXPECT_EQ(out.desc.atlases[0].extension, ".png");
    ASSERT_EQ(out.desc.sprites.size(), 2u);
    // Each sprite's pixels are where its rectangle says.
    for (const auto& s : out.desc.sprites) {
        const auto& a = out.atlases[0];
        // Points at the pixel one in from the sprite's corner, at 4 bytes a pixel. For a sprite at
        // (2, 2) in an atlas 64 wide that is (3 * 64 + 3) * 4 = byte 780.
        const auto* p = a.rgba.data() + (static_cast<std::size_t>(s.y + 1) * a.width + s.x + 1) * 4;
        // Sprites are told apart by name, so the test does not depend on the order in which they
        // were packed.
        if (s.name == "red.png") {
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 0);
        } else {
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(s.border[0], 4);
        }
    }
    const auto& b = out.desc.components[0].children[1];
    // "width" stretches the object horizontally with its parent, and "bottom" ties it to the far
    // vertical edge.
    EXPECT_EQ(b.hRelation, Relation::Stretch);
    EXPECT_EQ(b.vRelation, Relation::Far);
    EXPECT_NO_THROW(ReadPackage(out.description, "Kit"));
    // The build is a function of its input.
    EXPECT_EQ(CompilePackageSource(folder).description, out.description);
    EXPECT_EQ(CompilePackageSource(folder).atlases[0].png, out.atlases[0].png);
}

TEST(PackageSource, ErrorsNameTheFileLineAndColumn) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
    // Lines and columns count from 1, and a column marks the opening quote of the key concerned.
    // In the missing image case two spaces, a brace and the "type" entry come before "image",
    // which puts that key at 3:21. Cases without a position check the message alone.
    const Case cases[] = {
        {"unknown widget type",
         "{\"components\": [{\"name\": \"Main\", \"children\": [\n  {\"type\": \"buton\", \"name\": "
         "\"b\"}]}]}",
         "package.json:2:4: unknown widget type \"buton\""},
        {"missing image",
         "{\"components\": [{\"name\": \"Main\", \"children\": [\n\n  {\"type\": \"image\", \"image\": "
         "\"nope.png\"}]}]}",
         "package.json:3:21: missing image \"nope.png\""},
        {"duplicate child name",
         "{\"components\": [{\"name\": \"Main\", \"children\": [\n {\"type\": \"text\", \"name\": \"t\"},\n "
         "{\"type\": \"text\", \"name\": \"t\"}]}]}",
         "package.json:3:19: duplicate name \"t\""},
        {"duplicate component", "{\"components\": [{\"name\": \"A\"},\n {\"name\": \"A\"}]}",
         "package.json:2:3: duplicate component name"},
        {"malformed JSON", "{\"components\": [\n  {\"name\": }]}", "package.json:2:"},
        {"number out of range", "{\"components\": [{\"name\": \"A\", \"width\": 2e520}]}", "malformed JSON"},
        {"unknown key",
         "{\"components\": [{\"name\": \"A\", \"children\": [{\"type\": \"text\", \"txt\": \"x\"}]}]}",
         "unknown key \"txt\" for a text"},
        {"list without its item component",
         "{\"components\": [{\"name\": \"A\", \"children\": [{\"type\": \"list\", \"item\": \"Row\"}]}]}",
         "no component \"Row\""},
        {"component containing itself",
         "{\"components\": [{\"name\": \"A\", \"children\": [{\"type\": \"component\", \"src\": \"B\"}]},\n"
         "{\"name\": \"B\", \"children\": [{\"type\": \"component\", \"src\": \"A\"}]}]}",
         "contains itself (A -> B -> A)"},
        {"bad colour",
         "{\"components\": [{\"name\": \"A\", \"children\": [{\"type\": \"text\", \"color\": \"red\"}]}]}",
         "must be a colour"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps one case's files out of the next.
        TestSupport::TempDir dir;
        const auto folder = UIPkgTest::WriteKit(dir.Path(), c.json);
        try {
            CompilePackageSource(folder);
            // A source that compiles is recorded as a failure, and the loop goes on to the next
            // case.
            ADD_FAILURE() << c.name << ": compiled";
        } catch (const PackageSourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}
