/*
 * Keeps an RGBA picture in memory, turns it into an SDL texture when a draw asks for one, and
 * serves pictures of the resources folder through a shared cache. The pixels stay after the
 * upload, so a recreated renderer can get a fresh texture from them. A stamp saved with the
 * texture tells whether it belongs to the renderer in use. Load finds and decodes a file, applies
 * the optional settings beside it, and remembers success or failure until Clear.
 */
#include "gui/sprite.hpp"

#include "render/sdl_api.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "base/log.hpp"
#include "content/resources.hpp"
#include "render/image_codec.hpp"

namespace Gui {

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
               Engine::Vector4 border, float pixelsPerUnit)
    : Asset(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(std::move(rgba)) {
    // The upload reads width * height * 4 bytes, so the buffer is brought to that size: a 2x2
    // picture given 12 bytes gains 4 zero bytes, a transparent last pixel, and surplus bytes are
    // cut.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    Border(border);
    PixelsPerUnit(pixelsPerUnit);
}

Sprite::~Sprite() {
    DropTexture();
}

// Each side is clamped on its own, and NaN or infinity becomes 0: with a width of 10, a left
// border of 12 becomes 10 and -3 becomes 0. The size must be set first, as the constructor does.
void Sprite::Border(Engine::Vector4 border) {
    auto clampTo = [](float v, int limit) {
        return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, float(limit));
    };
    border_ = {clampTo(border.x, width_), clampTo(border.y, height_), clampTo(border.z, width_),
               clampTo(border.w, height_)};
}

void Sprite::Release() {
    DropTexture();
    // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
    // Texture() then returns nullptr, as no pixels are left to upload.
    std::vector<std::uint8_t>().swap(pixels_);
}

void Sprite::DropTexture() {
    // A texture dies with its renderer, which may be gone already.
    if (texture_ && stamp_.Alive()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    stamp_ = {};
}

SDL_Texture* Sprite::Texture(Engine::Renderer& renderer) {
    RenderStamp stamp = RenderStamp::Of(renderer);
    if (texture_ && stamp_ == stamp) return texture_;
    texture_ = nullptr;
    if (width_ == 0 || height_ == 0 || pixels_.empty() || !renderer.Native()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer.Native(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width_, height_);
    if (!t || SDL_UpdateTexture(t, nullptr, pixels_.data(), width_ * 4) != 0) {
        // The warning comes once per sprite, but texture_ stays null, so a later call tries again.
        if (!failed_)
            Engine::Log::Warning("Sprite texture could not be made: " + Name() + ": " + SDL_GetError());
        failed_ = true;
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    renderer.TexturesChanged();
    texture_ = t;
    stamp_ = stamp;
    return t;
}

std::shared_ptr<Sprite> Sprite::FromTexture(const Engine::Texture2D& texture, Engine::Vector4 border,
                                            float pixelsPerUnit) {
    return std::make_shared<Sprite>(texture.Name(), texture.Width(), texture.Height(), texture.Pixels(),
                                    border, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::string& name, const std::string& file,
                                         std::string* error) {
    std::string failure;
    auto image = Engine::DecodeImageFile(file, failure);
    if (!image) {
        if (error) *error = failure;
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(name, image->width, image->height, std::move(image->rgba));

    std::ifstream meta(file + ".meta");
    if (meta) {
        // With exceptions off, bad JSON comes back as a discarded value, and the sprite keeps its
        // zero border and 100 pixels per unit.
        auto json = nlohmann::json::parse(meta, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            Engine::Log::Warning("Sprite settings are not a JSON object: " + file + ".meta");
        } else {
            // value() throws on anything but an object, hence the check above. A border without
            // exactly four numbers is ignored.
            auto border = json.value("border", nlohmann::json::array());
            if (border.is_array() && border.size() == 4 &&
                std::all_of(border.begin(), border.end(), [](auto& v) { return v.is_number(); })) {
                sprite->Border({border[0].get<float>(), border[1].get<float>(), border[2].get<float>(),
                                border[3].get<float>()});
            }
            auto ppu = json.value("pixelsPerUnit", nlohmann::json());
            if (ppu.is_number()) sprite->PixelsPerUnit(ppu.get<float>());
        }
    }
    return sprite;
}

namespace {
// Files that were found but could not be decoded count as missing too.
struct SpriteCache {
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> loaded;
    std::set<std::string, std::less<>> missing;
};
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}
}  // namespace

std::shared_ptr<Sprite> SpriteResources::Load(std::string_view path) {
    auto& cache = Cache();
    // Keyed by the folder too: each runtime may have its own resources folder.
    std::string key = (Engine::Resources::Root() / std::string(path)).string();
    // Callers share one object, so a border changed through one pointer shows for every holder.
    if (auto it = cache.loaded.find(key); it != cache.loaded.end()) return it->second;
    // A failed path is not searched or decoded again, nor warned about twice, until Clear().
    if (cache.missing.count(key)) return nullptr;
    std::shared_ptr<Sprite> sprite;
    if (auto file = Engine::Resources::Find(path)) {
        std::string name = std::filesystem::path(std::string(path)).filename().string();
        std::string error;
        sprite = Sprite::FromFile(name, file->string(), &error);
        if (!sprite) Engine::Log::Warning("Sprite could not be read: " + file->string() + ": " + error);
    } else {
        Engine::Log::Warning("Sprite not found in the resources: " + std::string(path));
    }
    if (!sprite) {
        cache.missing.insert(key);
        return nullptr;
    }
    cache.loaded.emplace(key, sprite);
    return sprite;
}

std::vector<std::shared_ptr<Sprite>> SpriteResources::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& path : Engine::Resources::List(folder)) {
        if (auto sprite = Load(path)) out.push_back(std::move(sprite));
    }
    return out;
}

// Sprites still held elsewhere live on through their shared pointers, but the next Load makes a
// new object.
void SpriteResources::Clear() {
    Cache().loaded.clear();
    Cache().missing.clear();
}

}  // namespace Gui
