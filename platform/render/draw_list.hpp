#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace Engine {

// One drawing call of a frame, in SDL's output pixels.
struct DrawCommand {
    enum class Kind : std::uint8_t { Fill, Copy, Clip, NoClip };
    Kind kind = Kind::Fill;
    bool wholeTexture = false;  // Copy: the whole texture, `source` unused
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    SDL_Texture* texture = nullptr;
    int sx = 0, sy = 0, sw = 0, sh = 0;  // Copy: the texture's part
    int x = 0, y = 0, w = 0, h = 0;      // Fill and Copy: where; Clip: the clip rectangle

    bool operator==(const DrawCommand&) const = default;
};

// What a frame's draw hooks asked for, kept so that the next frame can tell whether it would draw the
// very same thing (then nothing needs drawing again), and replayed onto the SDL renderer otherwise.
//
// Replayed in batches, consecutive quads of one texture (and consecutive fills) become one
// SDL_RenderGeometry call with a colour per vertex: the same quads, in the same order and blended the
// same way, for a fraction of the calls. A lone quad is issued as the copy or fill it was.
class DrawList {
  public:
    enum class Batching : std::uint8_t { Off, On };

    void Clear() noexcept { commands_.clear(); }
    void Add(const DrawCommand& command) { commands_.push_back(command); }
    std::size_t Size() const noexcept { return commands_.size(); }
    bool operator==(const DrawList& other) const { return commands_ == other.commands_; }
    void Swap(DrawList& other) noexcept { commands_.swap(other.commands_); }

    // Issues commands [from, Size()) to `renderer`; returns how many SDL drawing calls that took.
    std::size_t Replay(SDL_Renderer* renderer, std::size_t from, Batching batching = Batching::On) const;

  private:
    // One call for commands [begin, end), all fills or all copies of one texture; returns the calls
    // it took.
    std::size_t IssueBatch(SDL_Renderer* renderer, std::size_t begin, std::size_t end) const;

    std::vector<DrawCommand> commands_;
    // A batch's vertices and indices, kept to spare their allocation each frame.
    mutable std::vector<SDL_Vertex> vertices_;
    mutable std::vector<int> indices_;
};

}  // namespace Engine
