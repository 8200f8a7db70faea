// Descriptor sets as schema compilers that run inside the game write them: files in any order,
// type names relative to their scope, a default_value of "nil" on fields that carry options,
// options on maps and their entries, options no one knows. They are built here with libprotobuf's
// own message classes, loaded, and what we encode with them is read back by libprotobuf.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include "pb_fixture.hpp"

namespace PbTest {
namespace {

namespace gp = google::protobuf;
using FDP = gp::FieldDescriptorProto;

FDP* AddField(gp::DescriptorProto* m, const char* name, int number, FDP::Type type, FDP::Label label,
              const char* typeName = nullptr) {
    FDP* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(label);
    if (typeName) f->set_type_name(typeName);
    return f;
}

// a.proto (proto2, package qa): message Thing. b.proto (proto3, package qb) imports it.
// With `quirks`, the fields carry what run-time compilers write; without, it is what protoc writes.
gp::FileDescriptorSet Schema(bool quirks) {
    gp::FileDescriptorProto a;
    a.set_name("a.proto");
    a.set_package("qa");
    gp::DescriptorProto* thing = a.add_message_type();
    thing->set_name("Thing");
    AddField(thing, "v", 1, FDP::TYPE_INT32, FDP::LABEL_OPTIONAL)->set_default_value("5");
    FDP* name = AddField(thing, "name", 2, FDP::TYPE_STRING, FDP::LABEL_OPTIONAL);
    name->mutable_options()->set_deprecated(true);

    gp::FileDescriptorProto b;
    b.set_name("b.proto");
    b.set_package("qb");
    b.set_syntax("proto3");
    b.add_dependency("a.proto");
    gp::DescriptorProto* outer = b.add_message_type();
    outer->set_name("Outer");
    gp::DescriptorProto* entry = outer->add_nested_type();
    entry->set_name("ThingsEntry");
    entry->mutable_options()->set_map_entry(true);
    AddField(entry, "key", 1, FDP::TYPE_STRING, FDP::LABEL_OPTIONAL);
    AddField(entry, "value", 2, FDP::TYPE_MESSAGE, FDP::LABEL_OPTIONAL, ".qa.Thing");
    gp::EnumDescriptorProto* kind = outer->add_enum_type();
    kind->set_name("Kind");
    auto* k0 = kind->add_value();
    k0->set_name("K0");
    k0->set_number(0);
    auto* k1 = kind->add_value();
    k1->set_name("K1");
    k1->set_number(1);
    gp::DescriptorProto* inner = outer->add_nested_type();
    inner->set_name("Inner");
    AddField(inner, "w", 1, FDP::TYPE_SINT32, FDP::LABEL_OPTIONAL);

    FDP* nums = AddField(outer, "nums", 1, FDP::TYPE_INT32, FDP::LABEL_REPEATED);
    nums->mutable_options()->set_packed(true);
    FDP* things =
        AddField(outer, "things", 2, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED, ".qb.Outer.ThingsEntry");
    things->mutable_options()->set_deprecated(true);
    FDP* k = AddField(outer, "kind", 3, FDP::TYPE_ENUM, FDP::LABEL_OPTIONAL, ".qb.Outer.Kind");
    k->set_json_name("k");
    FDP* s = AddField(outer, "s", 4, FDP::TYPE_STRING, FDP::LABEL_OPTIONAL);
    s->mutable_options()->set_deprecated(true);
    AddField(outer, "inner", 5, FDP::TYPE_MESSAGE, FDP::LABEL_OPTIONAL, ".qb.Outer.Inner");
    FDP* big = AddField(outer, "big", 6, FDP::TYPE_INT64, FDP::LABEL_REPEATED);
    big->mutable_options()->set_packed(false);

    if (quirks) {
        for (FDP* f : {nums, things, k, s, big})
            f->set_default_value("nil");
        name->set_default_value("nil");
        entry->mutable_options()->set_deprecated(true);  // options on the map entry too
        // a custom option nobody registered, on a field and on the file
        things->mutable_options()
            ->GetReflection()
            ->MutableUnknownFields(things->mutable_options())
            ->AddVarint(50001, 1);
        b.mutable_options()
            ->GetReflection()
            ->MutableUnknownFields(b.mutable_options())
            ->AddLengthDelimited(50002, "x");
        // names relative to their scope instead of fully qualified
        outer->mutable_field(4)->set_type_name("Inner");
        outer->mutable_field(2)->set_type_name("Outer.Kind");
        entry->mutable_field(1)->set_type_name("qa.Thing");
        // a type left to be decided from the name
        outer->mutable_field(4)->clear_type();
    }
    gp::FileDescriptorSet set;
    if (quirks) {
        *set.add_file() = b;  // the importing file first
        *set.add_file() = a;
    } else {
        *set.add_file() = a;
        *set.add_file() = b;
    }
    return set;
}

class PbQuirks : public LuaPbTest {
  protected:
    void SetUp() override {
        LuaPbTest::SetUp();
        gp::FileDescriptorSet clean = Schema(false);
        for (const gp::FileDescriptorProto& file : clean.file())
            ASSERT_NE(pool_.BuildFile(file), nullptr);
    }

    // Parses bytes with libprotobuf's dynamic message of `type`; the text form, or "unparsable".
    std::string Reference(const std::string& type, const std::string& bytes) {
        const gp::Descriptor* d = pool_.FindMessageTypeByName(type);
        if (!d) return "no type " + type;
        std::unique_ptr<gp::Message> m(factory_.GetPrototype(d)->New());
        if (!m->ParseFromString(bytes)) return "unparsable";
        std::string text;
        gp::TextFormat::Printer printer;
        printer.SetSingleLineMode(true);
        printer.PrintToString(*m, &text);
        return text;
    }

    std::string ReferenceEncode(const std::string& type, const std::string& text) {
        const gp::Descriptor* d = pool_.FindMessageTypeByName(type);
        std::unique_ptr<gp::Message> m(factory_.GetPrototype(d)->New());
        EXPECT_TRUE(gp::TextFormat::ParseFromString(text, m.get())) << text;
        return m->SerializeAsString();
    }

    gp::DescriptorPool pool_;
    gp::DynamicMessageFactory factory_{&pool_};
};

TEST_F(PbQuirks, LibprotobufRefusesTheQuirkySetThatWeLoad) {
    gp::DescriptorPool strict;
    gp::FileDescriptorSet set = Schema(true);
    ASSERT_EQ(strict.BuildFile(set.file(0)), nullptr);  // b.proto: its import is not built yet
    ASSERT_NE(strict.BuildFile(set.file(1)), nullptr);
    ASSERT_EQ(strict.BuildFile(set.file(0)), nullptr);  // and then: defaults in proto3, "nil" for an int...
    SetString("set", set.SerializeAsString());
    EXPECT_EQ(Run(R"lua(
pb.clear()
check({pb.load(set)}, {true, #set + 1})  -- the offset after the last byte, 1-based
local function pack(...) return {n = select("#", ...), ...} end
check(pack(pb.field("qb.Outer", "nums")), pack("nums", 1, "int32", nil, "packed"))
check(pack(pb.field("qb.Outer", "s")), pack("s", 4, "string", nil, "optional"))
check(pack(pb.field("qb.Outer", "inner")), pack("inner", 5, ".qb.Outer.Inner", nil, "optional"))
check(pack(pb.field("qa.Thing", "v")), pack("v", 1, "int32", "5", "optional"))  -- the descriptor's text
check(pack(pb.field("qa.Thing", "name")), pack("name", 2, "string", nil, "optional"))
check(pack(pb.type("qb.Outer.ThingsEntry")), pack(".qb.Outer.ThingsEntry", "ThingsEntry", "map"))
)lua"),
              "");
}

TEST_F(PbQuirks, WhatWeEncodeWithTheQuirkySetLibprotobufReadsBack) {
    SetString("set", Schema(true).SerializeAsString());
    std::string bytes = RunForString(R"lua(
pb.clear()
assert(pb.load(set))
return pb.encode("qb.Outer", {nums = {1, -1, 300}, things = {a = {v = 7, name = "x"}}, kind = "K1",
                              s = "str", inner = {w = -2}, big = {"#-9223372036854775808", 5}})
)lua");
    EXPECT_EQ(
        Reference("qb.Outer", bytes),
        "nums: 1 nums: -1 nums: 300 things { key: \"a\" value { v: 7 name: \"x\" } } kind: K1 s: \"str\" "
        "inner { w: -2 } big: -9223372036854775808 big: 5 ");

    SetString("bytes", ReferenceEncode("qb.Outer", R"(nums: [4, 5] things { key: "b" value { name: "y" } }
        kind: K1 inner { w: 9 } big: [1, 2])"));
    EXPECT_EQ(Run(R"lua(
pb.option("use_default_values")
check(pb.decode("qb.Outer", bytes), {nums = {4, 5}, things = {b = {v = 5, name = "y"}}, kind = "K1", s = "",
                                     inner = {w = 9}, big = {1, 2}})
)lua"),
              "");
}

// What a schema compiler written in Lua does: build the FileDescriptorSet as a table, encode it with
// descriptor.proto's own types, and load the bytes, quirks and all.
TEST_F(PbQuirks, SchemasCompiledByLuaScriptsLoad) {
    SetString("descriptorSet", SetPath("descriptor.pb"));
    std::string bytes = RunForString(R"lua(
pb.clear()
assert(pb.loadfile(descriptorSet))
local function field(name, number, label, kind, extra)
  local f = {name = name, number = number, label = "LABEL_" .. label, type = "TYPE_" .. kind}
  for k, v in pairs(extra or {}) do f[k] = v end
  return f
end
local set = {file = {
  {name = "run.proto", package = "rt", syntax = "proto3", dependency = {"base.proto"}, message_type = {{
    name = "Msg",
    field = {
      field("id", 1, "OPTIONAL", "INT32", {json_name = "id"}),
      field("tags", 2, "REPEATED", "STRING", {default_value = "nil", options = {deprecated = true}}),
      field("vals", 3, "REPEATED", "INT32", {default_value = "nil", options = {packed = true}}),
      field("base", 4, "OPTIONAL", "MESSAGE", {type_name = ".rt.Base"}),
      field("m", 5, "REPEATED", "MESSAGE", {type_name = ".rt.Msg.MEntry", default_value = "nil",
                                            options = {deprecated = true}}),
    },
    nested_type = {{name = "MEntry", options = {map_entry = true},
                    field = {field("key", 1, "OPTIONAL", "STRING"), field("value", 2, "OPTIONAL", "INT32")}}},
  }}},
  {name = "base.proto", package = "rt",
   message_type = {{name = "Base", field = {field("x", 1, "OPTIONAL", "INT32", {default_value = "3"})}}}},
}}
local bytes = pb.encode("google.protobuf.FileDescriptorSet", set)
check({pb.load(bytes)}, {true, #bytes + 1})
local t = {id = 1, tags = {"a"}, vals = {1, 2}, base = {}, m = {k = 2}}
local encoded = pb.encode("rt.Msg", t)
assert(encoded == unhex("0801 120161 1a020102 2200 2a05 0a016b 1002"), hex(encoded))
check(pb.decode("rt.Msg", encoded), t)
pb.option("use_default_values")
assert(pb.decode("rt.Msg", encoded).base.x == 3)
return bytes
)lua");
    gp::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(bytes));
    ASSERT_EQ(set.file_size(), 2);
    EXPECT_EQ(set.file(0).message_type(0).field(1).default_value(), "nil");
    EXPECT_TRUE(set.file(0).message_type(0).field(2).options().packed());
    gp::DescriptorPool strict;
    EXPECT_NE(strict.BuildFile(set.file(1)), nullptr);
    EXPECT_EQ(strict.BuildFile(set.file(0)), nullptr);  // libprotobuf refuses what the common module loads
}

}  // namespace
}  // namespace PbTest
