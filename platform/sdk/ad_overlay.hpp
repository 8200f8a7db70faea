#pragma once

#include <memory>

#include "engine/coroutine.hpp"
#include "engine/node.hpp"
#include "sdk/advertising.hpp"

namespace Sdk {

// The advertising stand-in's reward video in a window: a full-screen overlay with a countdown and a
// close button. The reward arrives when the countdown ends; closing earlier skips the video, without
// a reward. Main thread.
struct AdOverlay {
    // Runs one showing as a frame-yielding task; `listener` hears show, complete/reward or skip, close.
    static Engine::Coroutine Play(std::shared_ptr<IRewardAdInteractionListener> listener, double countdown);
    // The overlay's root node while one shows, or nullptr (tests press its button).
    static Engine::Node* Root();
};

}  // namespace Sdk
