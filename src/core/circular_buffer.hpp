/*
 * Stores items in one fixed array used as a ring and maps logical positions, 0 being the oldest,
 * to array slots. Pushes write at the tail and, once the buffer is full, move the head along;
 * Pop() takes from the tail end and Shift() from the head. Enumerators and iterators remember the
 * version they started with and throw when it no longer matches. Callers that share a buffer must
 * all hold the SyncRoot() mutex themselves, for reads as well as writes.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "base/exceptions.hpp"

namespace Core {

namespace detail {

// Marks the item types that can be empty, so that searching and printing can test them before
// dereferencing. Every other type counts as never empty.
template <typename T>
struct IsNullable : std::false_type {};
template <typename T>
struct IsNullable<T*> : std::true_type {};
template <typename T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsNullable<std::unique_ptr<T>> : std::true_type {};
template <typename T>
struct IsNullable<std::optional<T>> : std::true_type {};

template <typename T>
bool IsEmptyItem(const T& item) {
    if constexpr (IsNullable<T>::value) {
        return !item;
    } else {
        return false;
    }
}

// Dereferences nullable items recursively, so an optional holding 5 gives "5". The order of the
// branches matters: bool is caught before the stream fallback, which would print 1 or 0. A type
// that reaches the fallback needs an operator<<.
template <typename T>
std::string ItemText(const T& item) {
    if constexpr (IsNullable<T>::value) {
        return item ? ItemText(*item) : std::string();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return item;
    } else if constexpr (std::is_same_v<T, bool>) {
        return item ? "True" : "False";
    } else if constexpr (requires { item.ToString(); }) {
        return item.ToString();
    } else {
        std::ostringstream out;
        out << item;
        return out.str();
    }
}

}  // namespace detail

// Fixed-capacity ring buffer, oldest item first. A push into a full buffer overwrites the oldest item.
// Every change raises the version, which invalidates enumerators and iterators made before it.
// No locking of its own; SyncRoot offers a lock to callers that share a buffer between threads.
template <typename T>
class CircularBuffer {
  public:
    static constexpr const char* kModified =
        "Collection was modified; enumeration operation may not execute.";

    // Zero is refused too, since the index arithmetic takes remainders by the capacity. All slots
    // are value-initialized up front, so T needs a default constructor.
    explicit CircularBuffer(int capacity) {
        if (capacity <= 0) {
            throw Engine::ArgumentOutOfRangeException("capacity", "Non-negative number required.");
        }
        capacity_ = capacity;
        array_ = std::make_unique<T[]>(static_cast<std::size_t>(capacity));
    }

    int Capacity() const noexcept { return capacity_; }
    int Count() const noexcept { return size_; }
    bool IsFull() const noexcept { return size_ == capacity_; }

    const T& operator[](int index) const { return array_[CheckRealIndex(index)]; }
    const T& Get(int index) const { return (*this)[index]; }
    // Replaces an item in place. No position moves, yet the version still rises, so running
    // enumerations fail instead of mixing old and new items.
    void Set(int index, T item) {
        array_[CheckRealIndex(index)] = std::move(item);
        ++version_;
    }

    void Push(T item) {
        // Assigning first means that a throwing assignment leaves head, tail, count and version
        // unchanged.
        array_[tail_] = std::move(item);
        tail_ = (tail_ + 1) % capacity_;
        if (size_ < capacity_) {
            ++size_;
        } else {
            // When full, the slot just written held the oldest item, so the head moves to the next
            // one. With capacity 3 holding a, b, c and both head and tail at 0, pushing d
            // overwrites a and moves both to 1; the order is then b, c, d.
            head_ = (head_ + 1) % capacity_;
        }
        ++version_;
    }

    // Makes room for one more item as Push does and returns its slot, which still holds what was there
    // (the oldest item when full): the caller assigns into it, reusing that item's storage.
    T& PushSlot() {
        // The slot counts as the newest item as soon as this returns, so the caller should assign
        // it before anything reads the buffer. The version rises here, not at that later
        // assignment.
        T& slot = array_[tail_];
        tail_ = (tail_ + 1) % capacity_;
        if (size_ < capacity_) {
            ++size_;
        } else {
            head_ = (head_ + 1) % capacity_;
        }
        ++version_;
        return slot;
    }

    // Removes and returns the newest item. The vacated slot keeps its content until overwritten.
    T Pop() {
        if (size_ <= 0) throw Engine::InvalidOperationException("InvalidOperation_EmptyQueue");
        // Adding the capacity keeps the dividend non-negative: with tail 0 and capacity 3 this
        // gives 2, whereas -1 % 3 is -1 in C++.
        tail_ = (tail_ - 1 + capacity_) % capacity_;
        T item = CopyOrMove(array_[tail_]);
        --size_;
        ++version_;
        return item;
    }

    // Removes and returns the oldest item.
    T Shift() {
        if (size_ <= 0) throw Engine::InvalidOperationException("InvalidOperation_EmptyQueue");
        T item = std::move(array_[head_]);
        // Resets the slot so the buffer does not hold on to whatever a move leaves behind; for
        // types without a move constructor that would be a full copy.
        array_[head_] = T{};
        head_ = (head_ + 1) % capacity_;
        --size_;
        ++version_;
        return item;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Returns the logical position of the first match, or -1. An empty item matches the first
    // empty one. Raw and smart pointers compare by address, optionals by their contained value.
    int IndexOf(const T& item) const {
        bool wantEmpty = detail::IsEmptyItem(item);
        for (int k = 0; k < size_; ++k) {
            const T& candidate = (*this)[k];
            bool candidateEmpty = detail::IsEmptyItem(candidate);
            if (wantEmpty ? candidateEmpty : (!candidateEmpty && candidate == item)) return k;
        }
        return -1;
    }

    void Clear() {
        // With head below tail, the live items form one run. Otherwise they wrap around or the two
        // are equal, which means full or empty; the two loops then cover head to the end and the
        // start to tail, and with equal indices that is the whole array.
        if (head_ < tail_) {
            for (int i = head_; i < head_ + size_; ++i)
                array_[i] = T{};
        } else {
            for (int i = head_; i < capacity_; ++i)
                array_[i] = T{};
            for (int i = 0; i < tail_; ++i)
                array_[i] = T{};
        }
        head_ = tail_ = size_ = 0;
        ++version_;
    }

    // Creates the mutex on first use, without a lock. Several threads may each allocate one, but a
    // single exchange succeeds; the losers delete theirs and use the winner's.
    std::mutex& SyncRoot() const {
        std::mutex* existing = syncRoot_.load(std::memory_order_acquire);
        if (existing) return *existing;
        auto* created = new std::mutex();
        // The strong form is needed because there is no retry loop: a spurious failure would leave
        // existing null, and it is dereferenced below. A real failure loads the winner's pointer
        // into existing.
        if (syncRoot_.compare_exchange_strong(existing, created, std::memory_order_acq_rel)) return *created;
        delete created;
        return *existing;
    }

    // Also destroys the mutex, so no thread may still hold it or wait for it.
    ~CircularBuffer() { delete syncRoot_.load(); }
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    // "[a,b,c]", oldest first; an empty item contributes an empty text.
    std::string ToString() const {
        std::string joined;
        for (int k = 0; k < size_; ++k) {
            if (k) joined += ',';
            joined += detail::ItemText((*this)[k]);
        }
        return "[" + joined + "]";
    }

    std::int32_t Version() const noexcept { return version_; }

    // Enumerator in the style of a collection enumerator: MoveNext, Current, Reset, Dispose.
    class Enumerator {
      public:
        explicit Enumerator(const CircularBuffer& buffer) : buffer_(&buffer), version_(buffer.version_) {}

        bool MoveNext() {
            if (!buffer_) throw Engine::InvalidOperationException(kModified);
            if (version_ == buffer_->version_ &&
                static_cast<std::uint32_t>(index_) < static_cast<std::uint32_t>(buffer_->size_)) {
                // Current() returns this copy, so it stays readable after the buffer has changed;
                // the iterator below hands out references into the buffer instead.
                current_ = (*buffer_)[index_];
                ++index_;
                return true;
            }
            if (version_ != buffer_->version_) throw Engine::InvalidOperationException(kModified);
            // Parks the index past the end, so further calls keep returning false while the buffer
            // is unchanged.
            index_ = buffer_->size_ + 1;
            current_ = T{};
            return false;
        }

        const T& Current() const noexcept { return current_; }

        // Restarts only on an unchanged buffer; it does not adopt a newer version, so after a
        // change a new enumerator is needed.
        void Reset() {
            if (!buffer_ || version_ != buffer_->version_) throw Engine::InvalidOperationException(kModified);
            index_ = 0;
            current_ = T{};
        }

        // After this, MoveNext() and Reset() throw with the same message as for a modified buffer,
        // while Current() still returns the last copy.
        void Dispose() noexcept { buffer_ = nullptr; }

      private:
        const CircularBuffer* buffer_;
        std::int32_t index_ = 0;
        std::int32_t version_;
        T current_{};
    };

    Enumerator GetEnumerator() const { return Enumerator(*this); }

    // Forward iterator for range-for; like the enumerator, it fails once the buffer changes.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        // A default-made iterator has no buffer, so it may be compared, copied or assigned, but
        // not dereferenced or advanced.
        const_iterator() = default;
        const_iterator(const CircularBuffer* buffer, int index)
            : buffer_(buffer), index_(index), version_(buffer->version_) {}

        reference operator*() const {
            Check();
            return (*buffer_)[index_];
        }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            Check();
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const const_iterator& o) const {
            // A range-for compares with end() before each pass, so a change made in the loop body
            // surfaces here at the latest, even if the body ran on the last item.
            if (buffer_ && buffer_->version_ != version_) throw Engine::InvalidOperationException(kModified);
            return buffer_ == o.buffer_ && index_ == o.index_;
        }

      private:
        void Check() const {
            if (buffer_->version_ != version_) throw Engine::InvalidOperationException(kModified);
        }
        const CircularBuffer* buffer_ = nullptr;
        int index_ = 0;
        std::int32_t version_ = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

  private:
    // Maps a logical index to its slot: with capacity 3 and head 1, index 2 lands in slot (1 + 2)
    // % 3 = 0. Bounds are checked against the count, not the capacity, so vacated slots cannot be
    // reached.
    int CheckRealIndex(int index) const {
        if (index >= 0 && index < size_) return (head_ + index) % capacity_;
        throw Engine::ArgumentOutOfRangeException(
            "index",
            "Index was out of range. Must be non-negative and less than the size of the collection.");
    }

    // Copies where the type allows it; a move-only item has to be moved out, which leaves the slot
    // in its moved-from state.
    static T CopyOrMove(T& slot) {
        if constexpr (std::is_copy_constructible_v<T>) {
            return slot;  // the slot keeps its content
        } else {
            return std::move(slot);
        }
    }

    int capacity_ = 0;
    // A plain array, not std::vector: std::vector<bool> packs its items into bits and hands out proxies
    // instead of references, which the indexer would return dangling.
    std::unique_ptr<T[]> array_;
    // Slot of the oldest item. The tail is the slot the next push writes, and the count is kept
    // separately because head equals tail both when empty and when full.
    int head_ = 0;
    int tail_ = 0;
    int size_ = 0;
    std::int32_t version_ = 0;
    mutable std::atomic<std::mutex*> syncRoot_{nullptr};
};

}  // namespace Core
