/*
 * Checks when two delegates count as equal and how an event uses that equality to find the handler
 * to remove. Further tests cover empty delegates, handlers that throw and handlers that change the
 * list while it is being run.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "base/delegate.hpp"
#include "base/event.hpp"

using namespace Engine;

namespace {

int freeCalls = 0;
void FreeFunction() {
    ++freeCalls;
}
void OtherFunction() {}

struct Target {
    int calls = 0;
    void Method() { ++calls; }
    void Other() {}
};

TEST(DelegateTest, EqualityFollowsTargetAndMethod) {
    Target a, b;
    using D = Delegate<void()>;
    EXPECT_EQ(D::Bind(&a, &Target::Method), D::Bind(&a, &Target::Method));
    EXPECT_NE(D::Bind(&a, &Target::Method), D::Bind(&b, &Target::Method));
    EXPECT_NE(D::Bind(&a, &Target::Method), D::Bind(&a, &Target::Other));
    EXPECT_EQ(D(&FreeFunction), D(&FreeFunction));
    EXPECT_NE(D(&FreeFunction), D(&OtherFunction));
    EXPECT_EQ(D(), D(nullptr));
    EXPECT_NE(D(), D(&FreeFunction));

    D lambda([] {});
    D copy = lambda;
    EXPECT_EQ(lambda, copy);
    // A lambda has no target and method to compare, so equality goes by the stored callable: a
    // copy shares it, a second lambda does not.
    EXPECT_NE(lambda, D([] {})) << "separately made callables are distinct";
    EXPECT_EQ(lambda.Hash(), copy.Hash());
    EXPECT_EQ(D().Hash(), 0u);
    // The two equal delegates fall together, leaving one lambda and one function.
    std::unordered_set<D> set{lambda, copy, D(&FreeFunction)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(DelegateTest, EmptyDelegateFailsWhenInvoked) {
    Delegate<void(int)> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(1), NullReferenceException);
    // A null function pointer makes an empty delegate, not one that would jump to null.
    Delegate<void()> nullFunction(static_cast<void (*)()>(nullptr));
    EXPECT_FALSE(nullFunction);
}

TEST(EventTest, HandlerAddedTwiceRunsTwiceAndIsRemovedOneAtATime) {
    Target t;
    Event<> e;
    auto handler = Delegate<void()>::Bind(&t, &Target::Method);
    e.Add(handler);
    e.Add(handler);
    e.Invoke();
    EXPECT_EQ(t.calls, 2);
    // A freshly bound delegate is enough to remove a handler, since it equals the one added. One
    // of the two entries goes, so the next call adds 1 to the 2.
    e.Remove(Delegate<void()>::Bind(&t, &Target::Method));
    e.Invoke();
    EXPECT_EQ(t.calls, 3);
    e.Remove(handler);
    EXPECT_FALSE(e);
    e.Remove(handler);  // removing what is not there is harmless
}

TEST(EventTest, FailingHandlerStopsTheRestAndHandlersMayChangeTheList) {
    std::vector<int> order;
    Event<int> e;
    Delegate<void(int)> first([&](int v) { order.push_back(v); });
    Delegate<void(int)> thrower([&](int) { throw std::runtime_error("x"); });
    Delegate<void(int)> last([&](int v) { order.push_back(v * 10); });
    e.Add(first);
    e.Add(thrower);
    e.Add(last);
    EXPECT_THROW(e.Invoke(1), std::runtime_error);
    // The handler after the thrower would have added 10.
    EXPECT_EQ(order, (std::vector<int>{1}));

    Event<> self;
    // Declared before it is assigned because the lambda captures it by reference to remove itself.
    Delegate<void()> removesItself;
    int runs = 0;
    removesItself = Delegate<void()>([&] {
        ++runs;
        self.Remove(removesItself);
    });
    self.Add(removesItself);
    self.Add(Delegate<void()>([&] { ++runs; }));
    self.Invoke();
    self.Invoke();
    // Two runs in the first round, as the removal must not make the event skip the next handler,
    // and one in the second.
    EXPECT_EQ(runs, 3);
}

}  // namespace
