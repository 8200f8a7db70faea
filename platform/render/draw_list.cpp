#include "render/draw_list.hpp"

#include "render/sdl_api.hpp"

namespace Engine {

namespace {

bool Draws(const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::Fill || c.kind == DrawCommand::Kind::Copy;
}

// Whether `next` can join a batch that `first` began: both fills, or copies of one texture.
bool SameBatch(const DrawCommand& first, const DrawCommand& next) {
    return next.kind == first.kind &&
           (first.kind == DrawCommand::Kind::Fill || next.texture == first.texture);
}

// Whether two quads share a pixel (a rectangle covers [x, x + w) x [y, y + h)).
bool Overlap(const DrawCommand& a, const DrawCommand& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void IssueOne(SDL_Renderer* renderer, const DrawCommand& c) {
    const SDL_Rect where{c.x, c.y, c.w, c.h};
    if (c.kind == DrawCommand::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &where);
        return;
    }
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.texture, c.a);
    const SDL_Rect source{c.sx, c.sy, c.sw, c.sh};
    SDL_RenderCopy(renderer, c.texture, c.wholeTexture ? nullptr : &source, &where);
}

}  // namespace

std::size_t DrawList::IssueBatch(SDL_Renderer* renderer, const std::uint32_t* members,
                                 std::size_t count) const {
    const DrawCommand& first = commands_[members[0]];
    SDL_Texture* texture = first.kind == DrawCommand::Kind::Copy ? first.texture : nullptr;
    float tw = 1, th = 1;  // the texture's size, texture coordinates being fractions of it
    if (texture) {
        int w = 1, h = 1;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        tw = float(w > 0 ? w : 1);
        th = float(h > 0 ? h : 1);
        // The colour is the vertices' alone, as a copy's colour is its texture's modulation alone.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    vertices_.clear();
    indices_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const DrawCommand& c = commands_[members[i]];
        const SDL_Color colour{c.r, c.g, c.b, c.a};
        const float x0 = float(c.x), y0 = float(c.y), x1 = float(c.x + c.w), y1 = float(c.y + c.h);
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (texture && !c.wholeTexture) {
            // Divided, not multiplied by a reciprocal: a stretched part samples texel edges, where the
            // last bit decides which texel a pixel shows, and a copy divides.
            u0 = float(c.sx) / tw, v0 = float(c.sy) / th;
            u1 = float(c.sx + c.sw) / tw, v1 = float(c.sy + c.sh) / th;
        }
        // The triangles of a copy's strip (top-left, top-right, bottom-left, bottom-right), with their
        // corners in the strip's order: a stretched part samples texel edges, where the GPU's
        // interpolation from another first corner or the other diagonal picks the next texel.
        const int at = static_cast<int>(vertices_.size());
        vertices_.push_back({{x0, y0}, colour, {u0, v0}});
        vertices_.push_back({{x1, y0}, colour, {u1, v0}});
        vertices_.push_back({{x0, y1}, colour, {u0, v1}});
        vertices_.push_back({{x1, y1}, colour, {u1, v1}});
        for (int corner : {0, 1, 2, 2, 1, 3})
            indices_.push_back(at + corner);
    }
    if (SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) == 0)
        return 1;
    // Refused (a part reaching past its texture, which a copy cuts to the texture): one by one then.
    for (std::size_t i = 0; i < count; ++i)
        IssueOne(renderer, commands_[members[i]]);
    return count;
}

std::size_t DrawList::IssueBatches(SDL_Renderer* renderer) const {
    std::size_t calls = 0;
    for (const Batch& batch : batches_) {
        if (batch.count == 1) {
            IssueOne(renderer, commands_[batch.head]);
            ++calls;
            continue;
        }
        members_.clear();
        for (std::uint32_t m = batch.head; m != kEnd; m = next_[m])
            members_.push_back(m);
        calls += IssueBatch(renderer, members_.data(), members_.size());
    }
    batches_.clear();
    return calls;
}

void DrawList::Place(std::uint32_t index) const {
    const DrawCommand& c = commands_[index];
    next_[index] = kEnd;
    // The latest batch this quad may join: one of its kind and texture with no quad after it that the
    // quad overlaps (moving ahead of quads it does not touch leaves every pixel as it was). Batches
    // are looked through only so far: beyond that the quad starts a batch of its own.
    std::size_t looked = 0;
    for (std::size_t k = batches_.size(); k-- > 0;) {
        Batch& batch = batches_[k];
        if (SameBatch(commands_[batch.head], c)) {
            next_[batch.tail] = index;
            batch.tail = index;
            ++batch.count;
            return;
        }
        if ((looked += batch.count) > kLookBack) break;
        bool overlaps = false;
        for (std::uint32_t m = batch.head; m != kEnd && !overlaps; m = next_[m])
            overlaps = Overlap(commands_[m], c);
        if (overlaps) break;
    }
    batches_.push_back({index, index, 1});
}

std::size_t DrawList::Replay(SDL_Renderer* renderer, std::size_t from, Batching batching) const {
    std::size_t calls = 0;
    if (batching == Batching::On) next_.resize(commands_.size());
    for (std::size_t i = from; i < commands_.size(); ++i) {
        const DrawCommand& c = commands_[i];
        if (!Draws(c)) {
            // A clip applies to what follows it: the batches so far are drawn under the clip before.
            calls += IssueBatches(renderer);
            const SDL_Rect where{c.x, c.y, c.w, c.h};
            SDL_RenderSetClipRect(renderer, c.kind == DrawCommand::Kind::Clip ? &where : nullptr);
        } else if (batching == Batching::On) {
            Place(static_cast<std::uint32_t>(i));
        } else {
            IssueOne(renderer, c);
            ++calls;
        }
    }
    return calls + IssueBatches(renderer);
}

}  // namespace Engine
