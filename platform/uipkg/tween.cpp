/*
 * Animates one property of a UI object from a start value to an end value. Start adds a shared
 * tween to the list behind Running and makes sure a hidden node exists whose component calls
 * Advance once a frame. Advance uses up the delay, adds to the elapsed time and passes the eased
 * fraction to Apply, which writes the value to the target. done_ is what ends a tween: the entry
 * itself leaves the list at the end of Advance or in KillAll.
 */
#include "uipkg/tween.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/component.hpp"
#include "engine/node.hpp"
#include "engine/time.hpp"
#include "uipkg/ui_object.hpp"

namespace UIPkg {

namespace {

std::vector<std::shared_ptr<Tweener>>& Running() {
    static std::vector<std::shared_ptr<Tweener>> running;
    return running;
}

// Drives the tweens from the frame loop, on a hidden node kept across scene loads.
class TweenRunner final : public Engine::Component {
  protected:
    void Update() override { Tweener::Advance(static_cast<float>(Engine::Time::UnscaledDeltaTime())); }
};

Engine::Handle<TweenRunner>& Runner() {
    static Engine::Handle<TweenRunner> runner;
    return runner;
}

void EnsureRunner() {
    // One runner at a time: a second would advance each tween twice a frame.
    if (Runner()) return;
    Engine::Node* node = Engine::Node::Create("UITweenRunner");
    node->SetHideFlags(Engine::HideInHierarchy);
    node->DontDestroyOnLoad();
    Runner() = node->AddComponent<TweenRunner>();
}

}  // namespace

float Ease(EaseType type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::QuadIn:
            return t * t;
        case EaseType::QuadOut:
            return t * (2 - t);
        case EaseType::QuadInOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case EaseType::CubicIn:
            return t * t * t;
        case EaseType::CubicOut: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case EaseType::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case EaseType::SineInOut:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
        // Overshoots before settling: at t = 0.5, u is -0.5 and the result is about 1.088, so
        // callers must accept values above 1.
        case EaseType::BackOut: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// A negative or non-finite duration becomes 0, which ends the tween on its first step after the
// delay.
Tweener::Tweener(UIObject* target, TweenProperty property, Engine::Vector2 from, Engine::Vector2 to,
                 float duration)
    : target_(target),
      property_(property),
      from_(from),
      to_(to),
      duration_(std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f) {}

std::shared_ptr<Tweener> Tweener::Start(UIObject* target, TweenProperty property, Engine::Vector2 from,
                                        Engine::Vector2 to, float duration) {
    auto tween = std::make_shared<Tweener>(target, property, from, to, duration);
    EnsureRunner();
    Running().push_back(tween);
    return tween;
}

std::shared_ptr<Tweener> Tweener::SetEase(EaseType ease) {
    ease_ = ease;
    return shared_from_this();
}
std::shared_ptr<Tweener> Tweener::SetDelay(float seconds) {
    delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return shared_from_this();
}
std::shared_ptr<Tweener> Tweener::OnComplete(TweenCallback callback) {
    onComplete_ = std::move(callback);
    return shared_from_this();
}
std::shared_ptr<Tweener> Tweener::OnUpdate(TweenCallback callback) {
    onUpdate_ = std::move(callback);
    return shared_from_this();
}

// The fraction of time passed, before easing. A killed tween also reports 1, and one of zero
// duration reports 0 until it is done.
float Tweener::Progress() const {
    return done_ ? 1.0f : duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 0.0f;
}

UIObject* Tweener::Target() const {
    return target_.Get();
}

void Tweener::Apply(float eased) {
    UIObject* t = target_.Get();
    if (!t) return;
    const Engine::Vector2 v{from_.x + (to_.x - from_.x) * eased, from_.y + (to_.y - from_.y) * eased};
    switch (property_) {
        case TweenProperty::Position:
            t->SetPosition(v.x, v.y);
            break;
        case TweenProperty::Size:
            t->SetSize(v.x, v.y);
            break;
        case TweenProperty::Alpha:
            t->Alpha(v.x);
            break;
        case TweenProperty::Scale:
            t->SetScale(v.x, v.y);
            break;
    }
}

// done_ is set before the callback runs, so a Kill from inside it returns at once and cannot
// complete the tween twice.
void Tweener::Finish(bool callComplete) {
    if (done_) return;
    done_ = true;
    if (callComplete && target_) {
        Apply(1);
        if (onComplete_) onComplete_();
    }
}

void Tweener::Kill(bool complete) {
    Finish(complete);
}

void Tweener::Advance(float dt) {
    auto& running = Running();
    if (running.empty()) return;
    // Callbacks may start or kill tweens: work on a snapshot.
    const auto snapshot = running;
    for (const auto& t : snapshot) {
        // A callback earlier in this pass may have killed this tween, which is still in the
        // snapshot.
        if (t->done_) continue;
        if (!t->target_) {
            t->done_ = true;
            continue;
        }
        float step = dt;
        if (t->delay_ > 0) {
            t->delay_ -= step;
            if (t->delay_ > 0) continue;
            // Time left over from the delay counts as progress: a delay of 0.1 with a step of 0.25
            // leaves 0.15 to advance.
            step = -t->delay_;
            t->delay_ = 0;
        }
        t->elapsed_ += step;
        // Tested before the division below, so a zero duration is never divided by. The last step
        // calls the completion callback, not onUpdate_.
        if (t->elapsed_ >= t->duration_) {
            t->Finish(true);
        } else {
            t->Apply(Ease(t->ease_, t->elapsed_ / t->duration_));
            if (t->onUpdate_) t->onUpdate_();
        }
    }
    std::erase_if(running, [](const std::shared_ptr<Tweener>& t) { return t->done_; });
}

// Includes tweens killed since the last Advance, as they are still in the list.
int Tweener::RunningCount() {
    return static_cast<int>(Running().size());
}

void Tweener::KillAll() {
    // Marking them matters when a callback calls this: the snapshot in Advance still holds them
    // and skips those that are done.
    for (const auto& t : Running())
        t->done_ = true;
    Running().clear();
}

}  // namespace UIPkg
