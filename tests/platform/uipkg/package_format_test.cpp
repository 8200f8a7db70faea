/*
 * Checks the binary package format by writing descriptions with WritePackage and reading them with
 * ReadPackage. Sample builds one valid description, and the tests either read it back unchanged,
 * damage its bytes, or alter its fields before writing. Bad input has to surface as a
 * PackageFormatError whose text names the problem. The altered descriptions rely on the writer
 * accepting invalid content, because the checks under test are the reader's.
 */
#include <gtest/gtest.h>

#include <string>

#include "uipkg/package_format.hpp"

using namespace UIPkg;

namespace {

// Builds a small description covering sprites, a controller, a gear, a list, a nested component
// and a group. The tests reach into it by index, so the order of its components and children
// matters.
PackageDesc Sample() {
    PackageDesc p;
    p.name = "Demo";
    p.atlases.push_back({"Demo_atlas0", ".png", 64, 32});
    SpriteDesc s;
    s.name = "button.png";
    // Covers 2..22 by 2..12, inside the 64 x 32 atlas.
    s.x = 2, s.y = 2, s.width = 20, s.height = 10;
    s.border[0] = s.border[2] = 4;
    p.sprites.push_back(s);
    ComponentDesc row{"Row", 300, 40, {}, {}};
    ObjectDesc label;
    label.type = ObjectType::Text;
    label.name = "label";
    label.text = "row";
    row.children.push_back(label);
    ComponentDesc main{"Main", 800, 600, {{"tab", {"one", "two"}, 1}}, {}};
    ObjectDesc button;
    button.type = ObjectType::Button;
    button.name = "ok";
    button.x = 10, button.y = 20, button.width = 120, button.height = 30;
    button.sprite = 0;
    button.sliced = true;
    button.text = "OK";
    button.hRelation = Relation::Far;
    button.vRelation = Relation::Stretch;
    // Ties the button to controller 0, "tab", and its page 1, "two".
    button.gearController = 0;
    button.gearPages = {1};
    ObjectDesc list;
    list.type = ObjectType::List;
    list.name = "rows";
    list.itemComponent = "Row";
    list.numItems = 100;
    ObjectDesc nested;
    nested.type = ObjectType::Component;
    nested.name = "first";
    nested.src = "Row";
    ObjectDesc group;
    group.type = ObjectType::Group;
    group.name = "g";
    group.children.push_back(label);
    main.children = {button, list, nested, group};
    // Row is component 0 and Main is component 1; the broken variants below depend on this.
    p.components = {row, main};
    return p;
}

}  // namespace

TEST(PackageFormat, ReadsBackWhatItWrote) {
    const std::string bytes = WritePackage(Sample());
    const PackageDesc p = ReadPackage(bytes, "Demo");
    ASSERT_EQ(p.components.size(), 2u);
    const ComponentDesc* main = p.FindComponent("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->controllers[0].pages[1], "two");
    EXPECT_EQ(main->controllers[0].selected, 1);
    const ObjectDesc& ok = main->children[0];
    EXPECT_EQ(ok.type, ObjectType::Button);
    EXPECT_EQ(ok.name, "ok");
    EXPECT_FLOAT_EQ(ok.y, 20);
    EXPECT_EQ(ok.hRelation, Relation::Far);
    EXPECT_EQ(ok.vRelation, Relation::Stretch);
    EXPECT_EQ(ok.gearPages, std::vector<std::uint16_t>{1});
    EXPECT_TRUE(ok.sliced);
    EXPECT_EQ(main->children[1].numItems, 100);
    EXPECT_EQ(main->children[3].children[0].text, "row");
    EXPECT_EQ(p.sprites[0].border[2], 4);
    // Writing the description again must give identical bytes, which covers the stored fields that
    // are not compared one by one above.
    EXPECT_EQ(WritePackage(p), bytes);
}

// Every cut of a good description, and every single-byte change, reads as an error naming the
// package or as a description; never as a crash (ASan watches the reads).
TEST(PackageFormat, TruncatedOrCorruptedBytesAreErrorsNamingThePackage) {
    const std::string bytes = WritePackage(Sample());
    // Stops one short of the full size, so each cut is a strict prefix and has to be refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        try {
            ReadPackage(std::string_view(bytes).substr(0, n), "Demo");
            ADD_FAILURE() << "a cut at " << n << " was read";
        } catch (const PackageFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("UI package \"Demo\""), std::string::npos) << e.what();
        }
    }
    // A changed byte may still give a valid description, for instance inside a text, so success is
    // accepted here. Any exception other than PackageFormatError escapes and fails the test.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (unsigned char v : {0x00, 0x7F, 0xFF}) {
            std::string changed = bytes;
            changed[i] = static_cast<char>(v);
            try {
                ReadPackage(changed, "Demo");
            } catch (const PackageFormatError&) {
            }
        }
    }
}

TEST(PackageFormat, ClearErrorsForWrongHeadersVersionsAndReferences) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    std::string version = WritePackage(Sample());
    // Offset 4 lies in the version field, so the reader reports version 9.
    version[4] = 9;
    PackageDesc cycle = Sample();
    // Main already nests Row, so turning Row's label into a Main closes the loop Main, Row, Main.
    cycle.components[0].children[0].type = ObjectType::Component;
    cycle.components[0].children[0].src = "Main";
    PackageDesc sprite = Sample();
    // The sample has one sprite, so index 5 refers to nothing.
    sprite.components[1].children[0].sprite = 5;
    PackageDesc outside = Sample();
    // With its width of 20 the sprite now ends at 80, beyond the atlas width of 64.
    outside.sprites[0].x = 60;
    // Five components, each holding the next one 100 times: a few kilobytes standing for 10^8 objects.
    PackageDesc bomb;
    bomb.name = "Demo";
    for (int level = 0; level < 5; ++level) {
        ComponentDesc c{"L" + std::to_string(level), 10, 10, {}, {}};
        // L4 stays empty. L2 then stands for 100 + 10,000 objects and L1 for 100 + 10,000 +
        // 1,000,000, which is why the expected error names L1.
        for (int i = 0; i < 100 && level < 4; ++i) {
            ObjectDesc o;
            o.type = ObjectType::Component;
            o.src = "L" + std::to_string(level + 1);
            c.children.push_back(o);
        }
        bomb.components.push_back(c);
    }
    PackageDesc rows = Sample();
    // Rows this thin would let a small view call for a huge number of them.
    rows.components[1].children[1].itemSize = 0.001f;
    const Case cases[] = {
        {"not a description", "hello world", "no KFUI header"},
        {"expanding to too many objects", WritePackage(bomb), "component \"L1\" expands to more than"},
        {"rows thinner than a unit", WritePackage(rows), "list rows under 1 unit high"},
        {"newer version", version, "format version 9 is not supported"},
        {"self-containing component", WritePackage(cycle), "contains itself"},
        {"missing sprite", WritePackage(sprite), "names sprite 5 of 1"},
        {"sprite outside its atlas", WritePackage(outside), "lies outside its atlas"},
    };
    for (const auto& c : cases) {
        try {
            ReadPackage(c.bytes, "Demo");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": read";
        } catch (const PackageFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}
