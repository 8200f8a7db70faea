#pragma once

#include <cstdint>

#include "render/renderer.hpp"

namespace Gui {

// Identifies one renderer state that textures belong to. Renderers are compared by a serial that
// lives exactly as long as the renderer (not by address, which a later renderer may reuse) plus
// the renderer's generation.
struct RenderStamp {
    std::uint64_t serial = 0;
    std::uint64_t generation = 0;
    bool operator==(const RenderStamp&) const = default;
    explicit operator bool() const noexcept { return serial != 0; }

    static RenderStamp Of(Engine::Renderer& renderer);
    // True while the renderer of this stamp exists with the same generation.
    bool Alive() const;
};

}  // namespace Gui
