/*
 * Defines the small value types for positions, rotations, colours and areas that the rest of the
 * engine can copy freely. They hold plain numbers with public fields and own nothing, and simple
 * operations are constexpr and inline while heavier ones are declared here only. Vectors are the
 * base: Quaternion rotates a Vector3, Rect reports its corner and size as Vector2, and Bounds is
 * stored as two Vector3. Constructors check no ranges, so unit length, channel limits and positive
 * sizes are up to the caller.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// Two float components, zero by default. Division does not check for a zero divisor; Normalized is
// the form that handles a zero length.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    float Magnitude() const;
    Vector2 Normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies component by component: (2, 3) scaled by (4, 5) is (8, 15). For a single number
    // use operator*.
    constexpr Vector2 Scale(Vector2 o) const { return {x * o.x, y * o.y}; }
    // Exact comparison without tolerance, here and in the other float types: results that differ
    // by one rounding step are unequal, and NaN equals nothing.
    bool operator==(const Vector2&) const = default;
    std::string ToString() const;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed wherever a Vector3 is expected, with z = 0. The way
    // back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    float Magnitude() const;
    Vector3 Normalized() const;
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: swapping the arguments flips the sign. Cross of X and Y is Z.
    static Vector3 Cross(Vector3 a, Vector3 b);
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 Scale(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr explicit operator Vector2() const { return {x, y}; }
    bool operator==(const Vector3&) const = default;
    std::string ToString() const;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    float Magnitude() const;
    bool operator==(const Vector4&) const = default;
    std::string ToString() const;
};

// Rotation as a unit quaternion. Euler angles are in degrees, applied Z, then X, then Y.
struct Quaternion {
    // w starts at 1, making the default the identity rotation; all zeros would be no rotation at
    // all.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    Vector3 EulerAngles() const;
    Quaternion Inverse() const;
    // The right operand turns first: (a * b) * v equals a * (b * v) for unit quaternions.
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Compares components, not rotations: q and its negation turn vectors alike but are unequal.
    bool operator==(const Quaternion&) const = default;
    std::string ToString() const;
};

// Colour with float channels 0..1.
struct Color {
    // The default is fully transparent, while the constructor with three channels gives alpha 1.
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t);
    bool operator==(const Color&) const = default;
    std::string ToString() const;
};

// Colour with byte channels.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Implicit in both directions. Going from float to bytes clamps and rounds, so it can lose
    // precision; bytes turned to floats and back keep their values.
    Color32(Color c);
    operator Color() const;
    bool operator==(const Color32&) const = default;
    std::string ToString() const;
};

// Axis-aligned rectangle given by its minimum corner and size.
struct Rect {
    // A negative width or height is not corrected; such a rectangle has its maximum below its
    // minimum and contains no point.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    // Half open: with x = 0 and width 10, 0 is inside and 10 is not, so a point on the edge
    // between two neighbours belongs to one of them.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Overlaps(const Rect& o) const;
    bool operator==(const Rect&) const = default;
    std::string ToString() const;
};

// Padding of a rectangle on each side, in whole pixels.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    // The order is left, right, top, bottom, not clockwise.
    constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    constexpr int Horizontal() const { return left + right; }
    constexpr int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
    std::string ToString() const;
};

// Axis-aligned box given by its centre and half-size.
struct Bounds {
    // `extents` is half the size, measured from the centre to each face.
    Vector3 center, extents;
    constexpr Bounds() = default;
    // Takes the full size and halves it: a size of (2, 2, 2) is stored as extents of (1, 1, 1).
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    bool Contains(Vector3 p) const;
    // Grows the box just enough to hold `p`. A default Bounds is a point at the origin, not an
    // empty box, so the origin stays included: adding (4, 0, 0) gives centre (2, 0, 0). Start from
    // the first point to avoid that.
    void Encapsulate(Vector3 p);
    bool operator==(const Bounds&) const = default;
    std::string ToString() const;
};

}  // namespace Engine
