/*
 * Fades a graphic's tint and decides whether and in what colour the graphic is painted.
 * CrossFadeColor records the start and end tints, Update moves the current tint between them by
 * elapsed time, and Draw multiplies it into the base colour before handing over to the subclass's
 * OnDraw.
 */
#include "gui/graphic.hpp"

#include <algorithm>

#include "engine/node.hpp"
#include "engine/time.hpp"

namespace Gui {

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    EnsureRectTransform(GetNode());
}

void Graphic::CrossFadeColor(Engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    tintFrom_ = tint_;
    tintTo_ = target;
    fadeUnscaled_ = ignoreTimeScale;
    fadeElapsed_ = 0;
    fadeDuration_ = std::max(0.0f, Finite(duration));
    if (fadeDuration_ == 0) tint_ = target;
}

void Graphic::Update() {
    // A tint equal to its goal is the idle state, so there is no separate running flag.
    if (tint_ == tintTo_) return;
    fadeElapsed_ +=
        static_cast<float>(fadeUnscaled_ ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime());
    float t = fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
    tint_ = t >= 1 ? tintTo_ : Engine::Color::Lerp(tintFrom_, tintTo_, t);
}

void Graphic::Draw(const DrawContext& context, const LayoutFrame& frame) {
    if (!context.Visible(frame.world)) return;
    Engine::Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
    if (c.a * context.alpha <= 0) return;
    OnDraw(context, frame, c);
}

void Graphic::CopyGraphicTo(Graphic& copy) const {
    // The fade state stays behind, so a fresh copy starts with a white tint.
    copy.color_ = color_;
    copy.raycastTarget_ = raycastTarget_;
}

}  // namespace Gui
