/*
 * Turns the screen's size or dpi into a canvas scale. Handle reads the current screen, passes it
 * to ComputeScale and writes the result to the canvas on the same node, both on Update and when
 * the canvas asks for its screen frame.
 */
#include "gui/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "gui/canvas.hpp"

namespace Gui {

namespace {
bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight, float dpi) const {
    float scale = 1;
    switch (scaleMode_) {
        case ScaleMode::ConstantPixelSize:
            scale = scaleFactor_;
            break;
        case ScaleMode::ScaleWithScreenSize: {
            Engine::Vector2 ref = referenceResolution_;
            // Leaves the scale at 1, and keeps zero sizes out of the divisions and logarithms
            // below.
            if (!Positive(screenWidth) || !Positive(screenHeight) || !Positive(ref.x) || !Positive(ref.y))
                break;
            float logW = std::log2(screenWidth / ref.x), logH = std::log2(screenHeight / ref.y);
            switch (matchMode_) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float m = std::clamp(std::isfinite(match_) ? match_ : 0.0f, 0.0f, 1.0f);
                    // Blending logarithms makes doubling and halving cancel out. For 1600 x 600
                    // against 800 x 600, the logs are 1 and 0; a match of 0.5 gives 2^0.5, about
                    // 1.41, where a plain average would give 1.5.
                    scale = std::exp2(logW + (logH - logW) * m);
                    break;
                }
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the canvas at least as large as the reference on
                    // both axes: 1600 x 600 against 800 x 600 gives 1, while Shrink gives 2 and a
                    // canvas of 800 x 300 units.
                    scale = std::min(screenWidth / ref.x, screenHeight / ref.y);
                    break;
                case ScreenMatchMode::Shrink:
                    scale = std::max(screenWidth / ref.x, screenHeight / ref.y);
                    break;
            }
            break;
        }
        case ScaleMode::ConstantPhysicalSize: {
            float screenDpi = Positive(dpi) ? dpi : fallbackDpi_;
            if (Positive(screenDpi) && Positive(spriteDpi_)) scale = screenDpi / spriteDpi_;
            break;
        }
    }
    // Catches zero, negative and non-finite results from every mode, including a bad constant
    // factor.
    return Positive(scale) ? scale : 1.0f;
}

void CanvasScaler::Handle() {
    auto* canvas = GetComponent<Canvas>();
    // Without a canvas or runtime, earlier values stay in place.
    if (!canvas || !Engine::Runtime::CurrentOrNull()) return;
    float s =
        ComputeScale(float(Engine::Screen::Width()), float(Engine::Screen::Height()), Engine::Screen::Dpi());
    canvas->ScaleFactor(s);
    canvas->ReferencePixelsPerUnit(referencePixelsPerUnit_);
}

std::shared_ptr<Engine::Component> CanvasScaler::Clone() const {
    auto copy = std::make_shared<CanvasScaler>();
    copy->scaleMode_ = scaleMode_;
    copy->scaleFactor_ = scaleFactor_;
    copy->referenceResolution_ = referenceResolution_;
    copy->matchMode_ = matchMode_;
    copy->match_ = match_;
    copy->fallbackDpi_ = fallbackDpi_;
    copy->spriteDpi_ = spriteDpi_;
    copy->referencePixelsPerUnit_ = referencePixelsPerUnit_;
    return copy;
}

}  // namespace Gui
