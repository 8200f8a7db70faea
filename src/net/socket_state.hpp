#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace Core::Net {

enum class SocketState : int { None = 0, Connecting = 1, Connected = 2, Disconnect = 3 };

// A connection's state together with the number of the attempt it belongs to, in one atomic word. A
// completion of an earlier attempt names its own number, so it can never change the state of a later one.
class AtomicSocketState {
  public:
    SocketState Load() const noexcept { return StateOf(word.load()); }
    std::uint32_t Attempt() const noexcept { return AttemptOf(word.load()); }

    // Starts the next attempt in Connecting and returns its number. Main thread.
    std::uint32_t BeginAttempt() noexcept {
        std::uint64_t current = word.load();
        std::uint32_t next;
        do {
            next = AttemptOf(current) + 1;
        } while (!word.compare_exchange_weak(current, Pack(next, SocketState::Connecting)));
        return next;
    }

    // Moves `attempt` from `expected` to `desired`; false when the state or the attempt differ.
    bool CompareExchange(std::uint32_t attempt, SocketState expected, SocketState desired) noexcept {
        std::uint64_t want = Pack(attempt, expected);
        return word.compare_exchange_strong(want, Pack(attempt, desired));
    }

    // Sets the state of `attempt` whatever it was and returns the state before; nothing when another
    // attempt is current.
    std::optional<SocketState> Exchange(std::uint32_t attempt, SocketState desired) noexcept {
        std::uint64_t current = word.load();
        do {
            if (AttemptOf(current) != attempt) return std::nullopt;
        } while (!word.compare_exchange_weak(current, Pack(attempt, desired)));
        return StateOf(current);
    }

  private:
    static std::uint64_t Pack(std::uint32_t attempt, SocketState state) noexcept {
        return (static_cast<std::uint64_t>(attempt) << 32) | static_cast<std::uint32_t>(state);
    }
    static std::uint32_t AttemptOf(std::uint64_t w) noexcept { return static_cast<std::uint32_t>(w >> 32); }
    static SocketState StateOf(std::uint64_t w) noexcept { return static_cast<SocketState>(w & 0xffffffffu); }

    std::atomic<std::uint64_t> word{0};
};

}  // namespace Core::Net
