#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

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
class DrawList {
  public:
    void Clear() noexcept { commands_.clear(); }
    void Add(const DrawCommand& command) { commands_.push_back(command); }
    std::size_t Size() const noexcept { return commands_.size(); }
    bool operator==(const DrawList& other) const { return commands_ == other.commands_; }
    void Swap(DrawList& other) noexcept { commands_.swap(other.commands_); }

    // Issues commands [from, Size()) to `renderer`; returns how many were drawing calls.
    std::size_t Replay(SDL_Renderer* renderer, std::size_t from) const;

  private:
    std::vector<DrawCommand> commands_;
};

}  // namespace Engine
