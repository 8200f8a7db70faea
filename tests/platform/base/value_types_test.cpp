/*
 * Checks rotations, colours, rectangles and bounds against results worked out by hand, with a
 * tolerance of 0.001 per component for vectors.
 */
#include <gtest/gtest.h>

#include "base/value_types.hpp"

using namespace Engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST(ValueTypesTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 90}, {10, 20, 30}, {350, 100, 270}};
    for (Vector3 angles : cases) {
        Quaternion q = Quaternion::Euler(angles);
        // Different angles can describe one rotation, such as 350 and -10 degrees, so the test
        // compares a rotated vector and not the angles.
        ExpectNear(Quaternion::Euler(q.EulerAngles()) * Vector3(1, 2, 3), q * Vector3(1, 2, 3));
    }
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST(ValueTypesTest, ColoursRectsAndBounds) {
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color32(Color(2, -1, 0, 1)), Color32(255, 0, 0, 255)) << "channels clamp";
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({9.9f, 4.9f}));
    EXPECT_FALSE(r.Contains({10, 0}));
    Bounds b({0, 0, 0}, {2, 2, 2});
    // Centre 0 and size 2 span -1 to 1, so this point moves just the upper x.
    b.Encapsulate({3, 0, 0});
    ExpectNear(b.Max(), {3, 1, 1});
    ExpectNear(b.Min(), {-1, -1, -1});
    EXPECT_EQ(RectOffset(1, 2, 3, 4).Horizontal(), 3);
}

}  // namespace
