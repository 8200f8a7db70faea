#include <gtest/gtest.h>

#include "window/window_size.hpp"

namespace Engine {
namespace {

TEST(WindowSizeTest, AskedSizesStayAndTheDefaultFitsTheDisplay) {
    struct Case {
        WindowSize wanted, usable, expected;
    };
    const Case cases[] = {
        {{640, 360}, {1280, 720}, {640, 360}},      // asked for: kept
        {{3000, 2000}, {1280, 720}, {3000, 2000}},  // even when larger than the display
        {{1000, 0}, {}, {1000, 562}},               // one side: the other from the design shape
        {{0, 375}, {}, {667, 375}},
        {{}, {}, {1334, 750}},            // display unknown: the design size
        {{}, {2560, 1400}, {1334, 750}},  // a large display: never scaled up
        {{}, {1280, 720}, {1152, 648}},   // a 1280 x 720 screen: 90% of its width
        {{}, {800, 1280}, {720, 405}},    // a portrait screen: 90% of its width
    };
    for (const Case& c : cases) {
        const WindowSize got = FitWindowSize(c.wanted, c.usable);
        EXPECT_EQ(got, c.expected) << c.wanted.width << "x" << c.wanted.height << " on " << c.usable.width
                                   << "x" << c.usable.height << ": " << got.width << "x" << got.height;
    }
}

}  // namespace
}  // namespace Engine
