/*
 * Implements the arithmetic of the value types that is not inline in the header: lengths,
 * interpolation, rotations, colour conversion, box tests and text forms. Rotations are built from
 * AngleAxis and combined with the quaternion product, and EulerAngles takes them apart again in
 * the same axis order. Nothing here keeps state; apart from Bounds::Encapsulate, which changes its
 * object, the functions return new values.
 */
#include "base/value_types.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float NormalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input: -450 becomes -90 and then 270.
    if (d < 0) d += 360.0f;
    return d;
}
}  // namespace

float Vector2::Magnitude() const {
    return std::sqrt(x * x + y * y);
}
Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    // Vectors this short have no reliable direction, so the result is zero instead of a division
    // by almost nothing.
    return m > 1e-5f ? *this / m : Zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    // Without the clamp, t = 1.5 would run past `b`.
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
std::string Vector2::ToString() const {
    return fmt::format("({:.2f}, {:.2f})", x, y);
}

float Vector3::Magnitude() const {
    return std::sqrt(x * x + y * y + z * z);
}
Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
}
Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
std::string Vector3::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

float Vector4::Magnitude() const {
    return std::sqrt(x * x + y * y + z * z + w * w);
}
std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    // The axis may have any length that Normalized accepts. 90 degrees about (0, 2, 0) gives (0,
    // 0.7071, 0, 0.7071).
    Vector3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the Y * X * Z order.
    float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Near 90 degrees of pitch the Y and Z turns share one axis, and the general formulas lose
    // their meaning as both atan2 arguments approach zero.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        // Y takes over the whole shared turn and Z is set to 0: Euler(90, 30, 10) comes back as
        // about (90, 20, 0), the same rotation.
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {NormalizeDegrees(ex), NormalizeDegrees(ey), NormalizeDegrees(ez)};
}

Quaternion Quaternion::Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n <= 0) return Identity();
    // The conjugate divided by the squared length, so it is also a true inverse for a quaternion
    // that is not of unit length.
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u(x, y, z);
    // Rotates without building a matrix; the quaternion must have unit length. For 90 degrees
    // about Y and v = (0, 0, 1), t is (1.4142, 0, 0), t * w is (1, 0, 0) and the last cross
    // product is (0, 0, -1), which sum to (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

std::string Quaternion::ToString() const {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w);
}

Color Color::Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
std::string Color::ToString() const {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

namespace {
std::uint8_t ToByte(float f) {
    // Rounds to nearest: 0.5 becomes 127.5 and then 128. Values outside 0..1 are clamped, so the
    // cast cannot wrap.
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
Color32::operator Color() const {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
std::string Color32::ToString() const {
    return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a);
}

bool Rect::Overlaps(const Rect& o) const {
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
}
std::string Rect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

std::string RectOffset::ToString() const {
    return fmt::format("RectOffset (l:{} r:{} t:{} b:{})", left, right, top, bottom);
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    // Both faces count as inside, unlike Rect::Contains, which leaves out the maximum edges.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(Vector3 p) {
    // Both corners are taken before center and extents change, as each depends on both. With x
    // from -1 to 1, adding x = 3 gives corners -1 and 3, so centre 1 and half-size 2.
    Vector3 lo = Min(), hi = Max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

std::string Bounds::ToString() const {
    return fmt::format("Center: {}, Extents: {}", center.ToString(), extents.ToString());
}

}  // namespace Engine
