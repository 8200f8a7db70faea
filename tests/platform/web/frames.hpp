#pragma once

#include <chrono>
#include <functional>

#include "engine/runtime.hpp"

namespace WebTest {

// Runs frames until `done` holds or `limit` has passed (a guard against hangs, not a speed check).
// Returns whether `done` held.
bool StepUntil(Engine::Runtime& runtime, const std::function<bool()>& done,
               std::chrono::seconds limit = std::chrono::seconds(20));

}  // namespace WebTest
