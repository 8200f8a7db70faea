/*
 * Checks the binary form of a UI package by writing descriptions, reading them back and feeding
 * the reader broken input. Two builders supply the data: one makes a small, varied package, the
 * other fills a single object with non-default values. The tests pass these through WritePackage
 * and ReadPackage and compare fields, whole byte strings or the text of a PackageFormatError.
 * Several invalid packages are altered copies of the small one; the writer has to encode them
 * without complaint, so that the refusal comes from the reader.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "uipkg/package_format.hpp"

using namespace UIPkg;

namespace {

// Tests reach into this package by position: components[0] is Row, components[1] is Main, and
// Main's children are button, list, nested component and group in that order. Reordering them
// breaks the indices used below.
PackageDesc Sample() {
    PackageDesc p;
    p.name = "Demo";
    p.atlases.push_back({"Demo_atlas0", ".png", 64, 32});
    SpriteDesc s;
    s.name = "button.png";
    s.x = 2, s.y = 2, s.width = 20, s.height = 10;
    s.border[0] = s.border[2] = 4;
    p.sprites.push_back(s);
    ComponentDesc row{"Row", 300, 40, {}, {}};
    ObjectDesc label;
    label.type = ObjectType::Text;
    label.name = "label";
    label.text = "row";
    // push_back copies the label, and the group further down gets a copy of its own. The cycle
    // test can therefore turn Row's label into a component without touching the one in the group.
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
    p.components = {row, main};
    return p;
}

// Taking each byte as unsigned keeps it in 0 to 255, so it gives exactly two digits, for example
// 0b for 11. Comparing hex text makes a mismatch readable in the test output.
std::string ToHex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += fmt::format("{:02x}", c);
    return out;
}

// Takes the digits two at a time, so "0aff" becomes the bytes 10 and 255. A single digit left at
// the end is dropped, and a pair that holds no hex number makes std::stoi throw.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// One object with every field away from its default, in a package that makes it valid.
PackageDesc EveryField() {
    PackageDesc p;
    p.name = "All";
    p.atlases.push_back({"All_atlas0", ".png", 64, 64});
    for (int i = 0; i < 3; ++i) {
        SpriteDesc s;
        s.name = "s" + std::to_string(i) + ".png";
        // The left edges are 2, 22 and 42, so the last sprite ends at 58, inside the 64-wide atlas
        // as the reader demands.
        s.x = 2 + 20 * i, s.y = 2, s.width = 16, s.height = 16;
        s.border[0] = 1, s.border[1] = 2, s.border[2] = 3, s.border[3] = 4;
        p.sprites.push_back(s);
    }
    ComponentDesc row{"Row", 30, 10, {}, {}};
    ObjectDesc o;
    // The type does not limit which fields are stored: this slider also carries list, graph and
    // input fields, and the test expects them back.
    o.type = ObjectType::Slider;
    o.name = "every";
    o.x = 1.5f, o.y = -2.5f, o.width = 33, o.height = 44;
    o.alpha = 0.25f, o.scaleX = 2, o.scaleY = 3, o.pivotX = 0.5f, o.pivotY = 0.75f;
    o.visible = false, o.touchable = false;
    o.hRelation = Relation::Center, o.vRelation = Relation::Far;
    // Controller 0 is Main's "tabs" below, whose three pages make 0 and 2 valid page numbers.
    o.gearController = 0, o.gearPages = {0, 2};
    o.text = "text", o.font = "Serif", o.fontSize = 22, o.color = 0x11223344;
    o.align = 2, o.verticalAlign = 1, o.bold = true;
    // Three different indices show a mix-up between the sprite fields, and each needs a sprite in
    // the package, hence the three made above.
    o.sprite = 0, o.sprite2 = 1, o.sprite3 = 2, o.sliced = true;
    o.url = "ui://All/Row", o.placeholder = "type here", o.itemComponent = "Row";
    o.itemSize = 12, o.spacing = 3, o.numItems = 7;
    o.shape = GraphShape::Ellipse, o.lineColor = 0x55667788, o.lineSize = 1.25f;
    o.value = 40, o.max = 80, o.src = "Row";
    ObjectDesc child;
    child.type = ObjectType::Text;
    child.name = "child";
    o.children.push_back(child);
    ComponentDesc main{"Main", 200, 100, {{"tabs", {"a", "b", "c"}, 2}}, {o}};
    p.components = {row, main};
    return p;
}

}  // namespace

// Every object field goes through the format: a field the writer or the reader forgets, or one read
// into the wrong member, shows here; the bytes are the format's, so packages packed before still read.
TEST(PackageFormat, EveryObjectFieldReadsBackAndKeepsItsBytes) {
    // As this format version has always written EveryField().
    const std::string packed = FromHex(
        "4b465549010003000000416c6c010000000a000000416c6c5f61746c617330040000002e706e67400000004000000003"
        "0000000600000073302e706e670000020000000200000010000000100000000000803f00000040000040400000804006"
        "00000073312e706e670000160000000200000010000000100000000000803f0000004000004040000080400600000073"
        "322e706e6700002a0000000200000010000000100000000000803f000000400000404000008040020000000300000052"
        "6f770000f041000020410000000000000000040000004d61696e000048430000c8420100000004000000746162730200"
        "000003000000010000006101000000620100000063010000000b01050000006576657279020000c03f03000020c00400"
        "0004420500003042060000803e07000000400800004040090000003f0a0000403f0b000c000d020e010f000000000200"
        "000000000200100400000074657874110500000053657269661216000000134433221114021501160117000000001801"
        "00000019020000001a011b0c00000075693a2f2f416c6c2f526f771c090000007479706520686572651d03000000526f"
        "771e000040411f00004040200700000021012288776655230000a03f2400002042250000a0422603000000526f772701"
        "0000000301050000006368696c640000");
    const PackageDesc desc = EveryField();
    // The writer is held to the stored bytes first. The reader is then given those stored bytes
    // too, not fresh output, so a matching mistake in both cannot hide.
    ASSERT_EQ(ToHex(WritePackage(desc)), ToHex(packed));
    const ObjectDesc& want = desc.components[1].children[0];
    const PackageDesc read = ReadPackage(packed, "All");
    const ObjectDesc& o = read.components[1].children[0];
    EXPECT_EQ(o.type, want.type);
    EXPECT_EQ(o.name, want.name);
    // Gathers the float fields in one fixed order, so a failure shows a position in the list: 0 is
    // x and 13 is max. A new float field goes unchecked here until it is added to this list.
    const auto floats = [](const ObjectDesc& d) {
        return std::vector<float>{d.x,      d.y,      d.width,    d.height,  d.alpha,    d.scaleX, d.scaleY,
                                  d.pivotX, d.pivotY, d.itemSize, d.spacing, d.lineSize, d.value,  d.max};
    };
    EXPECT_EQ(floats(o), floats(want));
    EXPECT_EQ(o.visible, want.visible);
    EXPECT_EQ(o.touchable, want.touchable);
    EXPECT_EQ(o.hRelation, want.hRelation);
    EXPECT_EQ(o.vRelation, want.vRelation);
    EXPECT_EQ(o.gearController, want.gearController);
    EXPECT_EQ(o.gearPages, want.gearPages);
    EXPECT_EQ(o.text, want.text);
    EXPECT_EQ(o.font, want.font);
    EXPECT_EQ(o.fontSize, want.fontSize);
    EXPECT_EQ(o.color, want.color);
    EXPECT_EQ(o.align, want.align);
    EXPECT_EQ(o.verticalAlign, want.verticalAlign);
    EXPECT_EQ(o.bold, want.bold);
    EXPECT_EQ(o.sprite, want.sprite);
    EXPECT_EQ(o.sprite2, want.sprite2);
    EXPECT_EQ(o.sprite3, want.sprite3);
    EXPECT_EQ(o.sliced, want.sliced);
    EXPECT_EQ(o.url, want.url);
    EXPECT_EQ(o.placeholder, want.placeholder);
    EXPECT_EQ(o.itemComponent, want.itemComponent);
    EXPECT_EQ(o.numItems, want.numItems);
    EXPECT_EQ(o.shape, want.shape);
    EXPECT_EQ(o.lineColor, want.lineColor);
    EXPECT_EQ(o.src, want.src);
    ASSERT_EQ(o.children.size(), 1u);
    EXPECT_EQ(o.children[0].name, "child");
}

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
    // Writing what was read must give the same bytes, which also catches a loss in fields the
    // checks above leave out.
    EXPECT_EQ(WritePackage(p), bytes);
}

// Every cut of a good description, and every single-byte change, reads as an error naming the
// package or as a description; never as a crash (ASan watches the reads).
TEST(PackageFormat, TruncatedOrCorruptedBytesAreErrorsNamingThePackage) {
    const std::string bytes = WritePackage(Sample());
    // The loop stops one short of the full length, so each strict prefix is tried, beginning with
    // empty input.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        try {
            ReadPackage(std::string_view(bytes).substr(0, n), "Demo");
            ADD_FAILURE() << "a cut at " << n << " was read";
        } catch (const PackageFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("UI package \"Demo\""), std::string::npos) << e.what();
        }
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A replaced byte may equal the old one or still leave a valid package, so a successful
        // read is accepted. An exception of another type is not caught and fails the test.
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
    // Byte 4 follows the four letters KFUI and holds the version number.
    version[4] = 9;
    PackageDesc cycle = Sample();
    // Row's label now stands for Main, and Main already holds Row through its child "first", so
    // the chain runs Row, Main, Row.
    cycle.components[0].children[0].type = ObjectType::Component;
    cycle.components[0].children[0].src = "Main";
    PackageDesc sprite = Sample();
    sprite.components[1].children[0].sprite = 5;
    PackageDesc outside = Sample();
    // The sprite is 20 wide, so its right edge moves to 80 in an atlas 64 wide.
    outside.sprites[0].x = 60;
    // Five components, each holding the next one 100 times: a few kilobytes standing for 10^8 objects.
    PackageDesc bomb;
    bomb.name = "Demo";
    for (int level = 0; level < 5; ++level) {
        ComponentDesc c{"L" + std::to_string(level), 10, 10, {}, {}};
        // The last level stays empty. L3 then holds 100 objects, L2 about 10,000 and L1 about
        // 1,000,000, so L1 is the lowest to pass the limit and the expected message names it, not
        // L0.
        for (int i = 0; i < 100 && level < 4; ++i) {
            ObjectDesc o;
            o.type = ObjectType::Component;
            o.src = "L" + std::to_string(level + 1);
            c.children.push_back(o);
        }
        bomb.components.push_back(c);
    }
    PackageDesc rows = Sample();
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
            ADD_FAILURE() << c.name << ": read";
        } catch (const PackageFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}
