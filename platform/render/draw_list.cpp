#include "render/draw_list.hpp"

#include "render/sdl_api.hpp"

namespace Engine {

std::size_t DrawList::Replay(SDL_Renderer* renderer, std::size_t from) const {
    std::size_t calls = 0;
    for (std::size_t i = from; i < commands_.size(); ++i) {
        const DrawCommand& c = commands_[i];
        const SDL_Rect where{c.x, c.y, c.w, c.h};
        switch (c.kind) {
            case DrawCommand::Kind::Fill:
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                SDL_RenderFillRect(renderer, &where);
                ++calls;
                break;
            case DrawCommand::Kind::Copy: {
                SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(c.texture, c.a);
                const SDL_Rect source{c.sx, c.sy, c.sw, c.sh};
                SDL_RenderCopy(renderer, c.texture, c.wholeTexture ? nullptr : &source, &where);
                ++calls;
                break;
            }
            case DrawCommand::Kind::Clip:
                SDL_RenderSetClipRect(renderer, &where);
                break;
            case DrawCommand::Kind::NoClip:
                SDL_RenderSetClipRect(renderer, nullptr);
                break;
        }
    }
    return calls;
}

}  // namespace Engine
