/*
 * Plays a simulated reward video as a coroutine that builds a screen, then polls the countdown and
 * the close flag once a frame. The listener hears OnAdShow first, then either completion and
 * reward or OnSkippedVideo, and OnAdClose last. One file-level handle tracks the screen for Root
 * and ends the loop if the node disappears.
 */
#include "sdk/ad_overlay.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/time.hpp"
#include "gui/image.hpp"
#include "gui/selectable.hpp"
#include "sdk/stand_in_ui.hpp"

namespace Sdk {

namespace {

Engine::Handle<Engine::Node> overlay;

}  // namespace

Engine::Node* AdOverlay::Root() {
    return overlay.Get();
}

Engine::Coroutine AdOverlay::Play(std::shared_ptr<IRewardAdInteractionListener> listener, double countdown) {
    using namespace StandInUi;
    Engine::Node* screen = CreateScreen("RewardVideoOverlay", {0.05f, 0.06f, 0.09f, 0.96f});
    overlay = Engine::Handle<Engine::Node>(screen);
    Label(screen, "Title", "Reward video", 48, {0, 220}, {640, 80})->Color({0.93f, 0.94f, 0.96f});
    Gui::Text* status = Label(screen, "Countdown", "", 34, {0, 80}, {640, 60});
    status->Color({0.62f, 0.78f, 0.95f});
    Engine::Node* close = Button(screen, "Close", "Skip", {0, -120}, {260, 80});
    // Handles are tested before each use because the screen can be destroyed while the coroutine
    // waits for a frame.
    Engine::Handle<Gui::Text> statusText(status);
    Engine::Handle<Gui::Text> closeText(close->FindChild("Text")->GetComponent<Gui::Text>());
    // Shared with the click handler, so the flag stays valid whichever of the two lives longer.
    auto closed = std::make_shared<bool>(false);
    close->GetComponent<Gui::Button>()->onClick.Add([closed] { *closed = true; });

    listener->OnAdShow();
    const float start = Engine::Time::UnscaledTime();
    bool rewarded = false;
    while (!*closed && overlay) {
        double left = countdown - (Engine::Time::UnscaledTime() - start);
        if (!rewarded && left <= 0) {
            rewarded = true;
            listener->OnVideoComplete();
            listener->OnRewardArrived(true, 0, "desktop stand-in");
            if (statusText) statusText->SetText("Reward earned");
            if (closeText) closeText->SetText("Close");
        } else if (!rewarded && statusText) {
            // Rounding up shows 3 for 2.3 seconds left and 1 for 0.1; zero goes to the reward
            // branch instead.
            statusText->SetText(fmt::format("Reward in {} s", static_cast<int>(std::ceil(left))));
        }
        co_await Engine::NextFrame();
    }
    if (Engine::Node* root = overlay.Get()) Engine::Object::Destroy(root);
    overlay = nullptr;
    if (!rewarded) listener->OnSkippedVideo();
    listener->OnAdClose();
}

}  // namespace Sdk
