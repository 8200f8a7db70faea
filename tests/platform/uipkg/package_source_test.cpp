/*
 * Compiles small package sources, each a folder with a package.json and images, and checks the
 * result or the refusal. Valid sources are followed through to object fields, sprite numbers,
 * atlas pixels and the packed description, which ReadPackage must accept. Broken or oversized ones
 * must end in a PackageSourceError. The error tests are tables of cases: each case writes its own
 * temporary folder, compiles it and looks for an expected fragment in the message. In two of the
 * tables a null fragment means that the source must compile.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/png_header.hpp"
#include "support/temp_dir.hpp"
#include "uipkg/compiler/package_source.hpp"
#include "uipkg_test_util.hpp"

using namespace UIPkg;

TEST(PackageSource, CompilesComponentsAndPacksImagesIntoAnAtlas) {
    TestSupport::TempDir dir;
    // red.png is used without an entry under "images"; the entry for frame.png is there to give it
    // a border.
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
        // Addresses the pixel one step in from the sprite's origin, with rows of a.width pixels
        // and four bytes to a pixel. For a sprite at (2, 2) in an atlas 64 wide this is (3 * 64 +
        // 3) * 4 = 780. The cast makes the arithmetic run in std::size_t instead of int.
        const auto* p = a.rgba.data() + (static_cast<std::size_t>(s.y + 1) * a.width + s.x + 1) * 4;
        if (s.name == "red.png") {
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 0);
        } else {
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(s.border[0], 4);
        }
    }
    // One list of relation words fills two fields: "width" stretches the object along with its
    // parent, and "bottom" ties it to the far edge vertically.
    const auto& b = out.desc.components[0].children[1];
    EXPECT_EQ(b.hRelation, Relation::Stretch);
    EXPECT_EQ(b.vRelation, Relation::Far);
    // The compiler's output has to satisfy the reader's own checks.
    EXPECT_NO_THROW(ReadPackage(out.description, "Kit"));
    // The build is a function of its input.
    EXPECT_EQ(CompilePackageSource(folder).description, out.description);
    EXPECT_EQ(CompilePackageSource(folder).atlases[0].png, out.atlases[0].png);
}

// Each key of each object type lands in its field (and each type's defaults hold where it is absent).
TEST(PackageSource, EveryKeyReachesItsField) {
    TestSupport::TempDir dir;
    // Several keys have other names than the fields they fill: "bar" and "down" go to sprite2,
    // "grip" to sprite3, "titleColor" and "fill" to lineColor. What such a shared field means
    // depends on the object's type.
    const auto folder = UIPkgTest::WriteKit(dir.Path(), R"({
  "images": [{"file": "frame.png", "border": [4, 4, 4, 4]}],
  "components": [
    {"name": "Row", "width": 50, "height": 10},
    {"name": "Main", "width": 400, "height": 300, "controllers": [{"name": "tabs", "pages": ["a", "b"]}],
     "children": [
      {"type": "slider", "name": "s", "x": 1, "y": 2, "width": 30, "height": 40, "alpha": 0.5,
       "scale": [2, 3], "pivot": [0.25, 0.75], "visible": false, "touchable": false,
       "relations": ["center", "bottom"], "visibleOn": {"controller": "tabs", "pages": ["b"]},
       "image": "frame.png", "bar": "red.png", "grip": "frame.png", "sliced": true, "color": "#112233",
       "titleColor": "#44556677", "value": 5, "max": 10, "text": "t", "fontSize": 20},
      {"type": "button", "name": "b", "text": "OK", "font": "Serif", "fontSize": 18, "color": "#00000080",
       "align": "right", "verticalAlign": "middle", "bold": true, "image": "red.png", "down": "frame.png",
       "fill": "#ABCDEF"},
      {"type": "text", "name": "t"},
      {"type": "progressbar", "name": "p"},
      {"type": "input", "name": "i", "placeholder": "name"},
      {"type": "loader", "name": "l", "url": "ui://Kit/Row"},
      {"type": "list", "name": "rows", "item": "Row", "itemSize": 12, "spacing": 2, "numItems": 9.7},
      {"type": "graph", "name": "g", "shape": "ellipse"},
      {"type": "component", "name": "c", "src": "Row"},
      {"type": "group", "name": "grp", "children": [{"type": "image", "name": "inner"}]}
    ]}
  ]
})");
    const CompiledPackage out = CompilePackageSource(folder);
    const auto& objects = out.desc.components[1].children;
    ASSERT_EQ(objects.size(), 10u);
    const ObjectDesc& s = objects[0];
    EXPECT_EQ(s.type, ObjectType::Slider);
    EXPECT_EQ(
        (std::vector<float>{s.x, s.y, s.width, s.height, s.alpha, s.scaleX, s.scaleY, s.pivotX, s.pivotY}),
        (std::vector<float>{1, 2, 30, 40, 0.5f, 2, 3, 0.25f, 0.75f}));
    EXPECT_FALSE(s.visible);
    EXPECT_FALSE(s.touchable);
    EXPECT_EQ(s.hRelation, Relation::Center);
    EXPECT_EQ(s.vRelation, Relation::Far);
    // Names in the JSON become positions: "tabs" is controller 0 of Main and "b" is its page 1.
    EXPECT_EQ(s.gearController, 0);
    EXPECT_EQ(s.gearPages, std::vector<std::uint16_t>{1});
    // Sprites are numbered in the order the images are first named.
    EXPECT_EQ(out.desc.sprites[s.sprite].name, "frame.png");
    EXPECT_EQ(out.desc.sprites[s.sprite2].name, "red.png");
    // A picture named twice yields one sprite, so "image" and "grip" share a number.
    EXPECT_EQ(s.sprite3, s.sprite);
    EXPECT_TRUE(s.sliced);
    // A colour of six digits gets full alpha, so #112233 becomes 0x112233FF. Eight digits, as in
    // "titleColor", already end in the alpha and are kept as they are.
    EXPECT_EQ(s.color, 0x112233FFu);
    EXPECT_EQ(s.lineColor, 0x44556677u);
    EXPECT_EQ(s.value, 5);
    EXPECT_EQ(s.max, 10);
    EXPECT_EQ(s.text, "t");
    EXPECT_EQ(s.fontSize, 20);
    const ObjectDesc& b = objects[1];
    EXPECT_EQ(b.text, "OK");
    EXPECT_EQ(b.font, "Serif");
    EXPECT_EQ(b.fontSize, 18);
    EXPECT_EQ(b.color, 0x00000080u);
    EXPECT_EQ(b.align, 2);
    EXPECT_EQ(b.verticalAlign, 1);
    EXPECT_TRUE(b.bold);
    EXPECT_EQ(out.desc.sprites[b.sprite].name, "red.png");
    EXPECT_EQ(out.desc.sprites[b.sprite2].name, "frame.png");
    // -1 stands for no sprite; this button names two pictures.
    EXPECT_EQ(b.sprite3, -1);
    EXPECT_EQ(b.lineColor, 0xABCDEFFFu);
    EXPECT_EQ(objects[2].color, 0x000000FFu);  // text is black
    EXPECT_EQ(objects[2].fontSize, 14);
    EXPECT_EQ(objects[3].color, 0x4CAF50FFu);  // a bar is green
    EXPECT_EQ(objects[3].max, 100);
    EXPECT_EQ(objects[4].placeholder, "name");
    EXPECT_EQ(objects[5].url, "ui://Kit/Row");
    EXPECT_EQ(objects[5].color, 0xFFFFFFFFu);
    const ObjectDesc& list = objects[6];
    EXPECT_EQ(list.itemComponent, "Row");
    EXPECT_EQ(list.itemSize, 12);
    EXPECT_EQ(list.spacing, 2);
    // The fraction is dropped, not rounded: 9.7 gives 9.
    EXPECT_EQ(list.numItems, 9);
    EXPECT_EQ(objects[7].shape, GraphShape::Ellipse);
    EXPECT_EQ(objects[8].src, "Row");
    ASSERT_EQ(objects[9].children.size(), 1u);
    EXPECT_EQ(objects[9].children[0].name, "inner");
}

TEST(PackageSource, ErrorsNameTheFileLineAndColumn) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;
    };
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
        TestSupport::TempDir dir;
        const auto folder = UIPkgTest::WriteKit(dir.Path(), c.json);
        try {
            CompilePackageSource(folder);
            ADD_FAILURE() << c.name << ": compiled";
        } catch (const PackageSourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

namespace {

// `levels` groups, one inside the next, around a text.
std::string NestedGroups(int levels) {
    std::string object = R"({"type": "text"})";
    // Each pass wraps what has been built so far, leaving the text innermost. The text counts as a
    // level too: 31 groups give 32 levels, and 32 groups give 33.
    for (int i = 0; i < levels; ++i)
        object = R"({"type": "group", "children": [)" + object + "]}";
    return R"({"components": [{"name": "Main", "children": [)" + object + "]}]}";
}

// Components C0 .. C<n-1>, each holding C<i+1> `times` times.
std::string ComponentChain(int n, int times) {
    std::string json = R"({"components": [)";
    for (int i = 0; i < n; ++i) {
        json += i ? "," : "";
        json += R"({"name": "C)" + std::to_string(i) + R"(", "children": [)";
        // The last component has no successor, so i + 1 < n leaves its children empty and ends the
        // chain. The children are named o0, o1 and so on because equal names under one parent are
        // refused.
        for (int k = 0; i + 1 < n && k < times; ++k) {
            json += k ? "," : "";
            json += R"({"type": "component", "name": "o)" + std::to_string(k) + R"(", "src": "C)" +
                    std::to_string(i + 1) + "\"}";
        }
        json += "]}";
    }
    return json + "]}";
}

std::string ManyObjects(int n) {
    std::string json = R"({"components": [{"name": "Main", "children": [)";
    // The objects carry no name, and unnamed siblings do not count as duplicates. With 99,999 of
    // them, Main itself brings the total to 100,000, which still compiles.
    for (int i = 0; i < n; ++i)
        json += std::string(i ? "," : "") + R"({"type": "graph"})";
    return json + "]}]}";
}

}  // namespace

// Input that would exhaust the stack, the time or the memory of a naive compiler is refused early, with
// the reader's own rules, in a message that quotes little of it.
TEST(PackageSource, HostileSourcesAreRefusedEarlyAndBriefly) {
    // The cases sit on both sides of the limits. ComponentChain(30, 2) stays within 32 levels but
    // doubles at each step, up to 2^29 objects at the deepest one, so the object count has to stop
    // it. With 200,001 graphs the expansion limit is passed as well, but the limit on the file
    // itself must answer first.
    const struct {
        const char* name;
        std::string json;
        const char* expected;  // nullptr: compiles
    } cases[] = {
        {"32 levels", NestedGroups(31), nullptr},
        {"33 levels", NestedGroups(32), "objects nested deeper than 32"},
        {"3,300 levels", NestedGroups(3300), "package.json:1:"},
        {"a chain of 32 components", ComponentChain(32, 1), nullptr},
        {"a chain of 40 components", ComponentChain(40, 1),
         "objects nested deeper than 32 (component \"C0\""},
        {"30 levels each holding the next twice", ComponentChain(30, 2),
         "expands to more than 100000 objects"},
        {"100,000 objects", ManyObjects(99999), nullptr},
        {"200,001 objects", ManyObjects(200001), "the file holds more than 200000 objects"},
        {"a million-digit number",
         R"({"components": [{"name": "A", "width": )" + std::string(1000000, '7') + "}]}",
         "number overflow parsing '7777"},
        {"a long unknown key", R"({"components": [{"name": "A", ")" + std::string(5000, 'k') + R"(": 1}]})",
         "unknown key \"kkkk"},
        {"a long widget type",
         R"({"components": [{"name": "A", "children": [{"type": ")" + std::string(5000, 't') + R"("}]}]})",
         "unknown widget type \"tttt"},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir dir;
        const auto folder = UIPkgTest::WriteKit(dir.Path(), c.json);
        try {
            const auto compiled = CompilePackageSource(folder);
            EXPECT_EQ(c.expected, nullptr) << c.name << ": compiled";
            // What the compiler accepts right at a limit the reader must accept too, or a package
            // would build and then fail to load.
            EXPECT_NO_THROW(ReadPackage(compiled.description, "Kit")) << c.name;
        } catch (const PackageSourceError& e) {
            const std::string what = e.what();
            ASSERT_NE(c.expected, nullptr) << c.name << ": " << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << c.name << ": " << what;
            // The folder's path is allowed for because its length varies and it may stand in the
            // message. The rest has to stay under 400 characters, so a number of a million digits
            // must be quoted in shortened form.
            EXPECT_LT(what.size(), folder.string().size() + 400) << c.name << ": " << what;
        }
    }
    TestSupport::TempDir dir;
    // 16u << 20 is 16,777,216 spaces, so the two braces put the file 2 bytes over the limit. The
    // text is still well-formed JSON, which leaves its size as the cause of the error.
    const auto folder = UIPkgTest::WriteKit(dir.Path(), std::string(16u << 20, ' ') + "{}");
    EXPECT_THROW(
        {
            try {
                CompilePackageSource(folder);
            } catch (const PackageSourceError& e) {
                EXPECT_NE(std::string(e.what()).find("larger than the limit of 16777216 bytes"),
                          std::string::npos)
                    << e.what();
                // Rethrown so that EXPECT_THROW still sees the exception and can check its type;
                // the inner handler looks at the message.
                throw;
            }
        },
        PackageSourceError);
}

// Images are content files like any other: regular files, within the source, of a sane size, and a
// picture larger than an atlas is refused from its header.
TEST(PackageSource, ImagesAreReadAsCheckedContentFiles) {
    namespace fs = std::filesystem;
    const std::string json =
        R"({"components": [{"name": "Main", "children": [{"type": "image", "image": "a.png"}]}]})";
    // Reading /dev/zero would not end, and opening a FIFO for reading normally blocks until a
    // writer comes, so both have to be recognised by what they are before they are read.
    const struct {
        const char* name;
        // Puts something called a.png into the kit folder. The second path is a folder beside the
        // source root, where a link must not lead.
        std::function<void(const fs::path& folder, const fs::path& outside)> make;
        const char* expected;
    } cases[] = {
        {"a link to /dev/zero",
         [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/zero", f / "a.png"); },
         "image \"a.png\" is a link that leads outside"},
        {"a FIFO", [](const fs::path& f, const fs::path&) { ::mkfifo((f / "a.png").c_str(), 0600); },
         "image \"a.png\" cannot be read: not a regular file (a FIFO)"},
        {"a link to a picture outside",
         [](const fs::path& f, const fs::path& outside) {
             UIPkgTest::WritePng(outside / "b.png", 4, 4, 0xFFFFFFFF);
             fs::create_symlink(outside / "b.png", f / "a.png");
         },
         "is a link that leads outside"},
        {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f / "a.png"); },
         "image \"a.png\" cannot be read: is a directory"},
        {"a picture larger than an atlas",
         [](const fs::path& f, const fs::path&) {
             // Decoded at four bytes to a pixel, this picture would take 23000 * 23000 * 4 =
             // 2,116,000,000 bytes.
             UIPkgTest::WriteText(f / "a.png", TestSupport::PngHeaderOnly(23000, 23000));
         },
         "image \"a.png\" is 23000 x 23000, larger than an atlas"},
        {"a link within the root",
         [](const fs::path& f, const fs::path&) {
             // The kit's parent folder is the source root, so the picture lies outside the kit but
             // still within the root. The relative link is resolved from the folder that holds it.
             UIPkgTest::WritePng(f.parent_path() / "shared.png", 4, 4, 0xFFFFFFFF);
             fs::create_symlink("../shared.png", f / "a.png");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        TestSupport::TempDir dir;
        const auto root = dir.Path() / "source";
        const auto folder = UIPkgTest::WriteKit(root, json);
        fs::create_directories(dir.Path() / "elsewhere");
        c.make(folder, dir.Path() / "elsewhere");
        try {
            // With the root passed, links are judged against it and not against the kit folder,
            // which is what lets the last case compile.
            CompilePackageSource(folder, root);
            EXPECT_EQ(c.expected, nullptr) << c.name << ": compiled";
        } catch (const PackageSourceError& e) {
            ASSERT_NE(c.expected, nullptr) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}
