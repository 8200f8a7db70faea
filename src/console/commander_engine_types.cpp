// The engine value types, scene nodes and components as console argument types.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "console/commander.hpp"
#include "engine/node.hpp"

namespace Core::Log {

namespace {

// Nearest integer, halves to the even neighbour. Values beyond the 32-bit range (and NaN) give the
// smallest 32-bit integer, which is what the hardware conversion produces, instead of undefined
// behaviour.
std::int32_t RoundToInt(float f) {
    // Widened to double because INT32_MAX has no exact float: compared as floats, the limit would
    // become 2147483648 and that value would pass on to the cast. In the default rounding mode 2.5
    // gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(static_cast<double>(f));
    // Written as a negated range test so that NaN, for which the comparisons are false, takes this
    // branch too.
    if (!(r >= INT32_MIN && r <= INT32_MAX)) return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

// Wraps instead of clamping, since only the low eight bits of the rounded integer are kept: 256
// gives 0, 300 gives 44 and -1 gives 255.
std::uint8_t LowByte(float f) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(RoundToInt(f)));
}

// Stores numbers into the components of a value in order; the first surplus one either raises the
// type's index error or, for types that take no more, is ignored.
template <std::size_t N>
void Fill(const std::vector<float>& numbers, float* const (&components)[N], const char* surplusError) {
    // With fewer numbers than components, the remaining components keep what the caller put there,
    // so the caller's starting value acts as the default.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i >= N) {
            if (surplusError) throw std::out_of_range(surplusError);
            return;
        }
        *components[i] = numbers[i];
    }
}

}  // namespace

// Reads the whole input as floats and hands them to `build`, which makes the typed value. `output`
// is assigned only after `build` returns, so a bad number or an index error thrown by Fill leaves
// it as it was.
template <typename Build>
bool Commander::ParseNumbers(std::string_view input, Value& output, Build build) const {
    std::vector<float> numbers;
    if (!ParseFloatArray(input, numbers)) return false;
    output = build(numbers);
    return true;
}

// The value types and scene nodes are registered one by one under their exact type. Component
// types are an open set, so they go through the two fallbacks, which must agree: ContainsType and
// ParseType both decide by IsComponent.
void Commander::RegisterEngineTypes() {
    parser.AddContainsFallback(ArgumentsParser::ContainsFallback::Bind(this, &Commander::ContainsType));
    parser.AddParseFallback(ArgumentsParser::ParseFallback::Bind(this, &Commander::ParseType));
    using Func = ArgumentsParser::ParseArgumentFunc;
    parser.RegisterParse(Type::Of<Engine::Vector2>(), Func::Bind(this, &Commander::ParseVector2));
    parser.RegisterParse(Type::Of<Engine::Vector3>(), Func::Bind(this, &Commander::ParseVector3));
    parser.RegisterParse(Type::Of<Engine::Vector4>(), Func::Bind(this, &Commander::ParseVector4));
    parser.RegisterParse(Type::Of<Engine::Quaternion>(), Func::Bind(this, &Commander::ParseQuaternion));
    parser.RegisterParse(Type::Of<Engine::Color>(), Func::Bind(this, &Commander::ParseColor));
    parser.RegisterParse(Type::Of<Engine::Color32>(), Func::Bind(this, &Commander::ParseColor32));
    parser.RegisterParse(Type::Of<Engine::Rect>(), Func::Bind(this, &Commander::ParseRect));
    parser.RegisterParse(Type::Of<Engine::RectOffset>(), Func::Bind(this, &Commander::ParseRectOffset));
    parser.RegisterParse(Type::Of<Engine::Bounds>(), Func::Bind(this, &Commander::ParseBounds));
    parser.RegisterParse(Type::Of<Engine::Node*>(), Func::Bind(this, &Commander::ParseSceneNode));
}

bool Commander::ContainsType(Type type) {
    return type.IsComponent();
}

// Finds a component by the name of its node. The output is emptied first, so a type that is no
// component fails with an empty value, while "null" and an unknown node name succeed with one.
bool Commander::ParseType(std::string_view input, Type type, Value& output) {
    output = Value();
    if (!type.IsComponent()) return false;
    if (input == "null") return true;
    if (Engine::Node* node = Engine::Node::Find(input)) {
        output = Value::OfComponent(type, type.Record()->findComponent(*node));
    }
    return true;
}

bool Commander::ParseFloatArray(std::string_view input, std::vector<float>& values) const {
    values.clear();
    std::vector<std::string> tokens;
    std::vector<bool> unclosed;
    if (!splitter.TrySplitParameters(input, tokens, &unclosed)) return true;
    if (std::find(unclosed.begin(), unclosed.end(), true) != unclosed.end()) return false;
    const Type single = Type::Of<float>();
    for (const std::string& token : tokens) {
        Value v;
        if (!parser.TryParse(token, single, v)) return false;
        values.push_back(*v.TryGet<float>());
    }
    return true;
}

// A third number raises the index error; a missing one leaves the component as Vector2's
// constructor set it. ParseVector3 and ParseVector4 work the same way.
bool Commander::ParseVector2(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Vector2 v;
        Fill(n, {&v.x, &v.y}, "Invalid Vector2 index!");
        return Value::Of(v);
    });
}

bool Commander::ParseVector3(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Vector3 v;
        Fill(n, {&v.x, &v.y, &v.z}, "Invalid Vector3 index!");
        return Value::Of(v);
    });
}

bool Commander::ParseVector4(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Vector4 v;
        Fill(n, {&v.x, &v.y, &v.z, &v.w}, "Invalid Vector4 index!");
        return Value::Of(v);
    });
}

bool Commander::ParseQuaternion(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        // Starts from the identity rotation, so three numbers set x, y and z and leave w at 1.
        Engine::Quaternion q = Engine::Quaternion::Identity();
        Fill(n, {&q.x, &q.y, &q.z, &q.w}, "Invalid Quaternion index!");
        return Value::Of(q);
    });
}

bool Commander::ParseColor(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Color c = Engine::Color::Black();
        // Checked ahead of Fill, which is given no error text here and would silently drop a fifth
        // number.
        if (n.size() > 4) throw std::out_of_range("Invalid Color index(4)!");
        Fill(n, {&c.r, &c.g, &c.b, &c.a}, nullptr);
        return Value::Of(c);
    });
}

bool Commander::ParseColor32(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        // Alpha starts at 255, so three numbers give an opaque colour. Numbers after the fourth
        // are ignored, and each channel wraps through LowByte.
        float channels[4] = {0, 0, 0, 255};
        Fill(n, {&channels[0], &channels[1], &channels[2], &channels[3]}, nullptr);
        return Value::Of(Engine::Color32(LowByte(channels[0]), LowByte(channels[1]), LowByte(channels[2]),
                                         LowByte(channels[3])));
    });
}

bool Commander::ParseRect(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Rect r;
        Fill(n, {&r.x, &r.y, &r.width, &r.height}, nullptr);
        return Value::Of(r);
    });
}

bool Commander::ParseRectOffset(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        // Collected as floats because Fill writes through float pointers, then rounded one by one:
        // an edge of 1.5 becomes 2.
        float edges[4] = {0, 0, 0, 0};
        Fill(n, {&edges[0], &edges[1], &edges[2], &edges[3]}, nullptr);
        return Value::Of(Engine::RectOffset(RoundToInt(edges[0]), RoundToInt(edges[1]), RoundToInt(edges[2]),
                                            RoundToInt(edges[3])));
    });
}

bool Commander::ParseBounds(std::string_view input, Value& output) {
    return ParseNumbers(input, output, [](const std::vector<float>& n) {
        Engine::Vector3 center, size;
        // The first three numbers are the centre and the next three the size, so four numbers set
        // the centre and the width along x only. A seventh is ignored.
        Fill(n, {&center.x, &center.y, &center.z, &size.x, &size.y, &size.z}, nullptr);
        return Value::Of(Engine::Bounds(center, size));
    });
}

// Reports success for every input. The text "null" is tested before the lookup, so a node with
// that name cannot be reached this way.
bool Commander::ParseSceneNode(std::string_view input, Value& output) {
    output = input == "null" ? Value() : Value::OfNode(Engine::Node::Find(input));
    return true;
}

}  // namespace Core::Log
