/*
 * Opens shared libraries through SharedLibrary and checks both outcomes: a resolved function that
 * can be called, and a failed open or lookup that leaves its reason in Error().
 */
#include "base/shared_library.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::SharedLibrary;

TEST(SharedLibraryTest, ResolvesFunctionsOfALibraryFoundLikeALinkedOne) {
    SharedLibrary libm("libm.so.6");
    ASSERT_TRUE(libm.IsOpen()) << libm.Error();
    // A symbol name carries no signature, so this pointer has to be declared with the exact type
    // of C's cos.
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(libm.Resolve(cosine, "cos")) << libm.Error();
    EXPECT_EQ(cosine(0.0), 1.0);
}

// Each failure is one text naming the library and what went wrong, never a crash.
TEST(SharedLibraryTest, FailuresNameTheLibraryAndTheReason) {
    SharedLibrary missing("libkestrune-nosuch.so.7");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_NE(missing.Error().find("libkestrune-nosuch.so.7"), std::string::npos) << missing.Error();
    EXPECT_GT(missing.Error().size(), std::string("libkestrune-nosuch.so.7: ").size()) << "and why";
    // Starting from a non-null pointer shows that a failed Resolve clears it instead of leaving it
    // alone; the address 1 is never called.
    void (*function)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(missing.Resolve(function, "anything"));
    EXPECT_EQ(function, nullptr);

    SharedLibrary libm("libm.so.6");
    ASSERT_TRUE(libm.IsOpen()) << libm.Error();
    EXPECT_FALSE(libm.Resolve(function, "kestrune_no_such_function"));
    EXPECT_FALSE(libm.IsOpen()) << "a library lacking a function it is used for counts as missing";
    EXPECT_NE(libm.Error().find("libm.so.6"), std::string::npos) << libm.Error();
    EXPECT_NE(libm.Error().find("kestrune_no_such_function"), std::string::npos) << libm.Error();
}

}  // namespace
