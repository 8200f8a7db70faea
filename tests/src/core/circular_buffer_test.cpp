/*
 * Exercises a ring buffer of fixed capacity that drops its oldest item when a push finds it full.
 * Indexes, searches, iteration and the text form are all expected to count from the oldest item,
 * wherever it is stored. The tests also fix the error messages, the way a change ends a running
 * enumeration, and the treatment of null, bool and shared items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/circular_buffer.hpp"

using Core::CircularBuffer;

namespace {

std::vector<int> Items(const CircularBuffer<int>& b) {
    return {b.begin(), b.end()};
}

// Returns the message of the expected exception type E, or "no error" if nothing is thrown. An
// exception of another type passes through and fails the test.
template <typename E, typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "no error";
}

TEST(CircularBufferTest, PushOverwritesOldestWhenFull) {
    CircularBuffer<int> b(3);
    // The fourth push finds three items and replaces the 1, so 2 becomes index 0.
    for (int i = 1; i <= 4; ++i)
        b.Push(i);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(Items(b), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(b.ToString(), "[2,3,4]");
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b.IndexOf(2), 0) << "counts from the oldest after wrapping";
    EXPECT_EQ(b.IndexOf(4), 2);
    EXPECT_EQ(b.IndexOf(1), -1);
    // Pop() takes the newest item and Shift() the oldest, which leaves only the 3 at index 0.
    EXPECT_EQ(b.Pop(), 4);
    EXPECT_EQ(b.Shift(), 2);
    EXPECT_EQ(Items(b), (std::vector<int>{3}));
    b.Set(0, 9);
    EXPECT_EQ(b.ToString(), "[9]");
}

// bool items are real items, not bits of a packed vector: references from the indexer, enumerator and
// iterator stay valid (AddressSanitizer flags a dangling one).
TEST(CircularBufferTest, BoolItemsWorkLikeAnyOther) {
    CircularBuffer<bool> b(3);
    for (bool v : {true, false, true, true})
        b.Push(v);
    const bool& oldest = b[0];
    EXPECT_FALSE(oldest);
    EXPECT_TRUE(b.Get(1));
    EXPECT_EQ(std::vector<bool>(b.begin(), b.end()), (std::vector<bool>{false, true, true}));
    auto e = b.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.Current());
    EXPECT_EQ(b.ToString(), "[False,True,True]");
    EXPECT_EQ(b.IndexOf(true), 1);
    b.Set(0, true);
    EXPECT_TRUE(b[0]);
    // The newest item goes first, then the oldest, which is true only because of the Set() above.
    EXPECT_TRUE(b.Pop());
    EXPECT_TRUE(b.Shift());
    EXPECT_EQ(b.Count(), 1);
}

TEST(CircularBufferTest, ErrorsCarryTheirExactMessages) {
    const std::string indexMessage =
        "Index was out of range. Must be non-negative and less than the size of the collection.";
    CircularBuffer<int> b(2);
    EXPECT_EQ(MessageOf<Engine::InvalidOperationException>([&] { b.Pop(); }), "InvalidOperation_EmptyQueue");
    EXPECT_EQ(MessageOf<Engine::InvalidOperationException>([&] { b.Shift(); }),
              "InvalidOperation_EmptyQueue");
    b.Push(1);
    // Index 1 is within the capacity of 2 but not below the count of 1, and the count is what
    // decides.
    EXPECT_EQ(MessageOf<Engine::ArgumentOutOfRangeException>([&] { (void)b[1]; }), indexMessage);
    EXPECT_EQ(MessageOf<Engine::ArgumentOutOfRangeException>([&] { (void)b[-1]; }), indexMessage);
    for (int capacity : {0, -1}) {
        try {
            CircularBuffer<int> bad(capacity);
            // Reached only if the constructor accepts the bad capacity.
            ADD_FAILURE();
        } catch (const Engine::ArgumentOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), "Non-negative number required.");
            EXPECT_EQ(e.ParamName(), "capacity");
        }
    }
}

TEST(CircularBufferTest, ChangesInvalidateEnumeratorsAndIterators) {
    const std::string modified = "Collection was modified; enumeration operation may not execute.";
    CircularBuffer<int> b(3);
    b.Push(1);
    b.Push(2);
    auto e = b.GetEnumerator();
    // Before the first MoveNext() there is no current item, and the default value is returned.
    EXPECT_EQ(e.Current(), 0);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 1);
    // The buffer has a free slot, so nothing is overwritten, yet the enumerator still becomes
    // invalid.
    b.Push(3);
    EXPECT_EQ(MessageOf<Engine::InvalidOperationException>([&] { e.MoveNext(); }), modified);
    EXPECT_EQ(MessageOf<Engine::InvalidOperationException>([&] { e.Reset(); }), modified);

    auto fresh = b.GetEnumerator();
    while (fresh.MoveNext()) {
    }
    EXPECT_FALSE(fresh.MoveNext()) << "stays at the end";
    EXPECT_EQ(fresh.Current(), 0);
    fresh.Reset();
    EXPECT_TRUE(fresh.MoveNext());

    // The push happens inside the loop body; the error comes when the loop goes on to the next
    // item.
    EXPECT_EQ(MessageOf<Engine::InvalidOperationException>([&] {
                  for (int v : b) {
                      if (v == 1) b.Push(4);
                  }
              }),
              modified);
}

TEST(CircularBufferTest, ClearOfFullBufferEmptiesItAndPopKeepsTheSlot) {
    CircularBuffer<std::shared_ptr<int>> b(2);
    auto one = std::make_shared<int>(1);
    b.Push(one);
    b.Push(std::make_shared<int>(2));
    b.Push(std::make_shared<int>(3));  // wrapped: head == tail
    // In a full buffer head and tail are equal, just as in an empty one, so Clear() cannot take
    // that as a sign that there is nothing to do.
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.ToString(), "[]");
    b.Push(one);
    EXPECT_EQ(b[0], one);
    // The two owners are the local variable and the new slot; an item still held in an old slot
    // would make it three.
    EXPECT_EQ(one.use_count(), 2) << "cleared slots released their items";

    b.Push(nullptr);
    EXPECT_EQ(b.IndexOf(nullptr), 1) << "an empty item matches the first empty item";
    // A pointer item prints the value it points to, and a null one prints nothing.
    EXPECT_EQ(b.ToString(), "[1,]");
    EXPECT_EQ(b.Pop(), nullptr);
    EXPECT_EQ(b.IndexOf(std::make_shared<int>(1)), -1) << "reference items compare by identity";
}

TEST(CircularBufferTest, SyncRootIsOneObject) {
    CircularBuffer<std::string> history(10);
    EXPECT_EQ(&history.SyncRoot(), &history.SyncRoot());
    history.Push("help");
    history.Push("");
    // An empty string is an item too: it leaves nothing after the comma but can be found.
    EXPECT_EQ(history.ToString(), "[help,]");
    EXPECT_TRUE(history.Contains(""));
}

}  // namespace
