/*
 * Checks an instance that is created on first request, stored before its OnInitial hook runs, and
 * kept even when that hook throws. Instances and counters last for the whole process, so each type
 * belongs to one test.
 */
#include <gtest/gtest.h>

#include "core/singleton.hpp"

namespace {

struct Counted : Core::Singleton<Counted> {
    static inline int constructed = 0;
    static inline int initialised = 0;
    static inline bool sawItselfInOnInitial = false;
    Counted() { ++constructed; }
    void OnInitial() override {
        ++initialised;
        // The nested call can return this object only because the pointer was stored before the
        // hook started.
        sawItselfInOnInitial = Instance() == this;
    }
};

struct Failing : Core::Singleton<Failing> {
    static inline int attempts = 0;
    void OnInitial() override {
        ++attempts;
        throw std::runtime_error("init failed");
    }
};

TEST(SingletonTest, CreatedOnceAndPublishedBeforeOnInitial) {
    Counted* first = Counted::GetInstance();
    EXPECT_EQ(Counted::Instance(), first);
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::initialised, 1);
    EXPECT_TRUE(Counted::sawItselfInOnInitial);
}

TEST(SingletonTest, FailureInOnInitialPropagatesAndKeepsWhatWasStored) {
    EXPECT_THROW(Failing::GetInstance(), std::runtime_error);
    Failing* kept = Failing::GetInstance();  // stored before OnInitial; not initialised again
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(Failing::attempts, 1);
}

}  // namespace
