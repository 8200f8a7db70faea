#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value_types.hpp"
#include "content/asset_types.hpp"
#include "gui/render_stamp.hpp"
#include "render/renderer.hpp"

struct SDL_Texture;

namespace Gui {

// An RGBA picture with nine-slice borders (left, bottom, right, top, in pixels) and its pixels per
// unit. Its SDL texture is made on first draw and again when the renderer is recreated.
class Sprite final : public Engine::Asset {
  public:
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
           Engine::Vector4 border = {}, float pixelsPerUnit = 100);
    ~Sprite() override;

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    Engine::Rect TextureRect() const { return {0, 0, float(width_), float(height_)}; }
    // x left, y bottom, z right, w top.
    Engine::Vector4 Border() const noexcept { return border_; }
    void Border(Engine::Vector4 border);
    float PixelsPerUnit() const noexcept { return pixelsPerUnit_; }
    void PixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100; }
    const std::vector<std::uint8_t>& Pixels() const noexcept { return pixels_; }

    // The texture for this renderer, or nullptr (with the SDL error logged once) when it cannot be made.
    SDL_Texture* Texture(Engine::Renderer& renderer);

    // From a decoded texture of a bundle.
    static std::shared_ptr<Sprite> FromTexture(const Engine::Texture2D& texture, Engine::Vector4 border = {},
                                               float pixelsPerUnit = 100);
    // Decodes a PNG or JPEG file, with its border and pixels-per-unit from `file`.meta when present;
    // nullptr, with `error` (when given) set to what was wrong, when it cannot.
    static std::shared_ptr<Sprite> FromFile(const std::string& name, const std::string& file,
                                            std::string* error = nullptr);

  private:
    void Release() override;
    void DropTexture();

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    Engine::Vector4 border_;
    float pixelsPerUnit_;
    SDL_Texture* texture_ = nullptr;
    RenderStamp stamp_;
    bool failed_ = false;
};

// Sprites of the built-in resources folder, addressed by path without extension and read once. A
// picture may have a "<file>.meta" JSON beside it: {"border": [left, bottom, right, top],
// "pixelsPerUnit": 100}.
struct SpriteResources {
    // The sprite, or nullptr with one warning per path naming what is missing.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // Every sprite in the folder, in name order.
    static std::vector<std::shared_ptr<Sprite>> LoadAll(std::string_view folder);
    // Forgets what was read (tests; a new resources folder).
    static void Clear();
};

}  // namespace Gui
