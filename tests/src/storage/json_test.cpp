/*
 * Checks that JsonUtil writes engine value types as exact JSON text and reads text back into typed
 * objects or a tree. The two local structs join in through free to_json and from_json functions,
 * which nlohmann::json finds by argument-dependent lookup, so these must stay in the same
 * namespace as their types. Written output is compared as whole strings, so member order and
 * number format count as much as the values. Null, empty, malformed and non-UTF-8 inputs are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <memory>

#include "storage/json_util.hpp"

using namespace Core;

namespace {

struct Holder {
    Engine::Vector3 position;
    Engine::RectOffset padding;
    Engine::Color32 tint;
    RuntimeType kind;
};

void to_json(JsonData& j, const Holder& h) {
    j = JsonData{{"position", h.position}, {"padding", h.padding}, {"tint", h.tint}, {"kind", h.kind}};
}

struct Plain {
    int count = 0;
    std::string name;
};

void from_json(const JsonData& j, Plain& p) {
    // value() falls back to the default only when the member is absent; a member of the wrong type
    // throws, which the {"count": "x"} case relies on.
    p.count = j.value("count", 0);
    p.name = j.value("name", std::string());
}

TEST(JsonUtilTest, EngineValueTypesAreWrittenWithMembersInOrder) {
    // The padding is built as left, right, top, bottom but written as top, left, bottom, right, so
    // four different numbers expose any mix-up.
    Holder h{{1, 2.5f, 0}, {1, 2, 3, 4}, {255, 0, 0, 255}, RuntimeType::Of<Engine::Bounds>()};
    EXPECT_EQ(JsonUtil::ToJson(h), R"({"position":{"x":1,"y":2.5,"z":0},)"
                                   R"("padding":{"top":3,"left":1,"bottom":4,"right":2},)"
                                   R"("tint":{"r":255,"g":0,"b":0,"a":255},"kind":"Engine::Bounds"})");
    struct Case {
        JsonData value;
        const char* text;
    };
    const Case cases[] = {
        {Engine::Vector2(0.1f, -3), R"({"x":0.1,"y":-3})"},
        {Engine::Vector4(1, 2, 3, 4), R"({"x":1,"y":2,"z":3,"w":4})"},
        {Engine::Quaternion::Identity(), R"({"x":0,"y":0,"z":0,"w":1})"},
        {Engine::Color(1, 0.5f, 0.25f, 1), R"({"r":1,"g":0.5,"b":0.25,"a":1})"},
        {Engine::Rect(1, 2, 30, 40), R"({"x":1,"y":2,"width":30,"height":40})"},
        {Engine::Bounds({1, 2, 3}, {2, 4, 6}),
         R"({"center":{"x":1,"y":2,"z":3},"size":{"x":2,"y":4,"z":6}})"},
        {RuntimeType(), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonUtil::ToJson(c.value), c.text);
}

TEST(JsonUtilTest, NullAndEmptyInputsGiveEmptyResults) {
    const Holder* none = nullptr;
    // A null pointer gives no text at all, unlike an empty RuntimeType, which is written as the
    // text null.
    EXPECT_FALSE(JsonUtil::ToJson(none).has_value());
    EXPECT_FALSE(JsonUtil::ToJson(nullptr).has_value());
    Plain p = JsonUtil::ToObject<Plain>("");
    EXPECT_EQ(p.count, 0);
    EXPECT_TRUE(JsonUtil::ToObject("").is_null());
}

TEST(JsonUtilTest, ReadsTypedObjectsAndTrees) {
    Plain p = JsonUtil::ToObject<Plain>(R"({"count": 3, "extra": [1], "name": "n"})");
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.name, "n");
    JsonData tree = JsonUtil::ToObject(R"({"b": 1, "a": 2})");
    EXPECT_EQ(tree.begin().key(), "b");  // document order is kept
    // Syntax errors and type mismatches both surface as exceptions derived from
    // nlohmann::json::exception.
    EXPECT_THROW(JsonUtil::ToObject("{"), nlohmann::json::exception);
    EXPECT_THROW(JsonUtil::ToObject<Plain>(R"({"count": "x"})"), nlohmann::json::exception);
    EXPECT_EQ(JsonUtil::ToObject<RuntimeType>(R"("Engine::Vector3")"), RuntimeType::Of<Engine::Vector3>());
    // An unknown type name reads as the empty type and does not throw.
    EXPECT_TRUE(JsonUtil::ToObject<RuntimeType>(R"("No::Such")").IsNone());
}

TEST(JsonUtilTest, IndentedConversionsAreIndependent) {
    std::string first = JsonUtil::ToJson(Engine::Vector2(1, 2), true);
    std::string second = JsonUtil::ToJson(Engine::Vector2(3, 4), true);
    EXPECT_EQ(first, "{\n    \"x\": 1,\n    \"y\": 2\n}");
    EXPECT_EQ(second, "{\n    \"x\": 3,\n    \"y\": 4\n}");
    // Bytes that are not UTF-8 are written as U+FFFD rather than refused.
    EXPECT_EQ(JsonUtil::ToJson(std::string("a\xff")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
