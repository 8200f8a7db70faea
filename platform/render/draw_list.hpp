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
// Replayed in batches, quads of one texture (and fills) become one SDL_RenderGeometry call with a
// colour per vertex, blended the same way, for a fraction of the calls. A quad joins the latest batch
// of its texture when it overlaps none of the quads drawn between (so every pixel sees the same quads
// in the same order); a clip ends every batch. A lone quad is issued as the copy or fill it was.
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
    // How many quads of later batches a quad is checked against before it gives up moving ahead.
    static constexpr std::size_t kLookBack = 64;

    // A batch's commands, in drawing order, are a list through next_.
    struct Batch {
        std::uint32_t head, tail, count;
    };
    static constexpr std::uint32_t kEnd = 0xFFFFFFFF;
    // Puts drawing command `index` into a batch.
    void Place(std::uint32_t index) const;
    // Draws the batches made so far and forgets them; returns the calls that took.
    std::size_t IssueBatches(SDL_Renderer* renderer) const;
    // One call for the commands `members` (fills, or copies of one texture); returns the calls it took.
    std::size_t IssueBatch(SDL_Renderer* renderer, const std::uint32_t* members, std::size_t count) const;

    std::vector<DrawCommand> commands_;
    // The batches being made; for each command, the next one of its batch; one batch's commands.
    mutable std::vector<Batch> batches_;
    mutable std::vector<std::uint32_t> next_, members_;
    // A batch's vertices and indices, kept to spare their allocation each frame.
    mutable std::vector<SDL_Vertex> vertices_;
    mutable std::vector<int> indices_;
};

}  // namespace Engine
