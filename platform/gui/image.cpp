#include "gui/image.hpp"

#include <algorithm>

namespace Gui {

bool Image::HasBorder() const {
    if (!sprite_) return false;
    auto b = sprite_->Border();
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

float Image::PreferredWidth() const {
    return sprite_ ? float(sprite_->Width()) * 100.0f / sprite_->PixelsPerUnit() : 0;
}

float Image::PreferredHeight() const {
    return sprite_ ? float(sprite_->Height()) * 100.0f / sprite_->PixelsPerUnit() : 0;
}

void Image::OnDraw(const DrawContext& context, const LayoutFrame& frame, Engine::Color color) {
    SDL_Texture* texture = sprite_ && context.renderer ? sprite_->Texture(*context.renderer) : nullptr;
    if (!texture) {
        context.FillRect(frame.world, color);
        return;
    }
    if (type_ == Type::Sliced && HasBorder()) {
        DrawSliced(context, texture, frame, color);
        return;
    }
    context.CopyTexture(texture, {}, frame.world, color);
}

void Image::DrawSliced(const DrawContext& context, SDL_Texture* texture, const LayoutFrame& frame,
                       Engine::Color color) const {
    const Rect& r = frame.world;
    Engine::Vector4 b = sprite_->Border();  // left, bottom, right, top in texture pixels
    // Border pixels become canvas units through the pixels-per-unit ratio, then screen pixels.
    float unitsPerPixel = context.referencePixelsPerUnit / (sprite_->PixelsPerUnit() * ppuMultiplier_);
    float sx = std::abs(frame.scale.x) * unitsPerPixel, sy = std::abs(frame.scale.y) * unitsPerPixel;
    float left = b.x * sx, right = b.z * sx, bottom = b.y * sy, top = b.w * sy;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (left + right > r.width && left + right > 0) {
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    float w = float(sprite_->Width()), h = float(sprite_->Height());
    // Columns and rows in screen space (x right, y up) and in the texture (x right, y down).
    float dx[4] = {r.XMin(), r.XMin() + left, r.XMax() - right, r.XMax()};
    float dy[4] = {r.YMin(), r.YMin() + bottom, r.YMax() - top, r.YMax()};
    float tx[4] = {0, b.x, w - b.z, w};
    float ty[4] = {h, h - b.y, b.w, 0};  // texture rows for the screen rows bottom to top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter_) continue;
            Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            Rect src{tx[col], ty[row + 1], tx[col + 1] - tx[col], ty[row] - ty[row + 1]};
            if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) continue;
            context.CopyTexture(texture, src, dst, color);
        }
    }
}

std::shared_ptr<Engine::Component> Image::Clone() const {
    auto copy = std::make_shared<Image>();
    CopyGraphicTo(*copy);
    copy->sprite_ = sprite_;
    copy->type_ = type_;
    copy->fillCenter_ = fillCenter_;
    copy->ppuMultiplier_ = ppuMultiplier_;
    return copy;
}

}  // namespace Gui
