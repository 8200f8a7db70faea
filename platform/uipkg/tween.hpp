#pragma once

#include <memory>

#include "base/delegate.hpp"
#include "base/value_types.hpp"
#include "engine/object.hpp"

namespace UIPkg {

class UIObject;

enum class EaseType {
    Linear = 0,
    QuadIn = 1,
    QuadOut = 2,
    QuadInOut = 3,
    CubicIn = 4,
    CubicOut = 5,
    CubicInOut = 6,
    SineInOut = 7,
    BackOut = 8,
};

// Eased progress for t in [0, 1].
float Ease(EaseType type, float t);

enum class TweenProperty { Position = 0, Size = 1, Alpha = 2, Scale = 3 };

using TweenCallback = Engine::Delegate<void()>;
using TweenCallback1 = Engine::Delegate<void(std::shared_ptr<class Tweener>)>;

// One running tween of an object's property. Tweens advance once a frame with the unscaled frame
// time, after a delay; a tween whose object is gone ends without its completion callback.
class Tweener : public std::enable_shared_from_this<Tweener> {
  public:
    static std::shared_ptr<Tweener> Start(UIObject* target, TweenProperty property, Engine::Vector2 from,
                                          Engine::Vector2 to, float duration);

    std::shared_ptr<Tweener> SetEase(EaseType ease);
    std::shared_ptr<Tweener> SetDelay(float seconds);
    std::shared_ptr<Tweener> OnComplete(TweenCallback callback);
    std::shared_ptr<Tweener> OnUpdate(TweenCallback callback);
    // Stops the tween; with `complete` it jumps to the end value and calls the completion callback.
    void Kill(bool complete);
    void Kill() { Kill(false); }
    bool Completed() const noexcept { return done_; }
    float Progress() const;
    UIObject* Target() const;

    // Advances every running tween by `dt` seconds (the tween runner calls it once a frame).
    static void Advance(float dt);
    static int RunningCount();
    static void KillAll();

    Tweener(UIObject* target, TweenProperty property, Engine::Vector2 from, Engine::Vector2 to,
            float duration);

  private:
    void Apply(float eased);
    void Finish(bool callComplete);

    Engine::Handle<UIObject> target_;
    TweenProperty property_;
    Engine::Vector2 from_, to_;
    float duration_, delay_ = 0, elapsed_ = 0;
    EaseType ease_ = EaseType::QuadOut;
    TweenCallback onComplete_, onUpdate_;
    bool done_ = false;
};

}  // namespace UIPkg
