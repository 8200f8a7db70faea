#pragma once

#include <memory>
#include <string>

#include "engine/runtime.hpp"

namespace Core {

// Ends what a game session left in the host beyond its engine runtime, so that the start-up sequence
// can run again on a fresh runtime: the plain singletons, the dispatcher's ticker and the work queued
// for it, the UI packages and running tweens, the storage facades' backend and user. What is on disk
// (storage, the preference store) stays. Development builds restart a game in place with it.
//
// Call it after the runtime shut down (quit hooks run, every node destroyed, the console ended), while
// that runtime is still the current one.
void ResetHostForRestart();

// Restarts a game in place: keeps the console's log for the next console (which shows `reloadLine`
// after it), shuts the runtime down, resets the host and puts a fresh runtime, with the same options,
// on the same backend (the window). The caller then starts the start scene again.
void RestartInPlace(std::unique_ptr<Engine::Runtime>& runtime, const std::string& reloadLine);

}  // namespace Core
