/*
 * Replays recorded lists of fills, texture copies and clips through SDL and checks that batching
 * changes the number of calls but not the picture. Small helpers build the commands; a scene made
 * from them is drawn twice on one accelerated renderer, call by call and then batched, and the two
 * results are compared pixel by pixel. The second test makes do with a software renderer, since it
 * replays short lists and checks only the call counts. Textures belong to the renderer that made
 * them, so each test creates its own before building its commands.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/draw_list.hpp"
#include "support/sanitized.hpp"

using Engine::DrawCommand;
using Engine::DrawList;

namespace {

DrawCommand Fill(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.x = x, c.y = y, c.w = w, c.h = h;
    return c;
}

// `source` empty: the whole texture.
DrawCommand Copy(SDL_Texture* texture, SDL_Rect source, SDL_Rect where, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b, std::uint8_t a) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.texture = texture;
    // Only the width is tested: an empty rect has width 0 and so means the whole texture, and a
    // real part must be wider than 0.
    c.wholeTexture = source.w == 0;
    c.sx = source.x, c.sy = source.y, c.sw = source.w, c.sh = source.h;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.x = where.x, c.y = where.y, c.w = where.w, c.h = where.h;
    return c;
}

// A null rect gives the command that lifts the clip, with position and size left at their
// defaults. A given rect is copied field by field, so it need not outlive the call.
DrawCommand Clip(const SDL_Rect* rect) {
    DrawCommand c;
    c.kind = rect ? DrawCommand::Kind::Clip : DrawCommand::Kind::NoClip;
    if (rect) c.x = rect->x, c.y = rect->y, c.w = rect->w, c.h = rect->h;
    return c;
}

// A 7 x 5 picture of varied colours and alphas (transparent texels among them), so that a texel
// picked wrongly or blended wrongly shows.
SDL_Texture* Picture(SDL_Renderer* renderer) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The values stay within a byte: in the last column, x = 6, red is 216, blue 75 and
            // alpha at most 210, and the last row's green is 240. Alpha is 0 where x + y divides
            // by 3, as at (0, 0), (1, 2) and (2, 1).
            rgba.insert(rgba.end(), {std::uint8_t(x * 36), std::uint8_t(y * 60), std::uint8_t(255 - x * 30),
                                     std::uint8_t((x + y) % 3 == 0 ? 0 : 90 + x * 20)});
        }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 7, 5);
    SDL_UpdateTexture(t, nullptr, rgba.data(), 7 * 4);
    return t;
}

// A screen's worth of what the toolkit draws: overlapping translucent fills, glyph-like parts of a
// texture at 1:1, stretched slices, whole textures tinted, and clips between them.
DrawList Scene(SDL_Texture* a, SDL_Texture* b) {
    DrawList list;
    list.Add(Fill(0, 0, 160, 120, 20, 30, 40, 255));
    list.Add(Fill(10, 10, 60, 40, 200, 0, 0, 128));
    list.Add(Fill(40, 20, 60, 40, 0, 200, 0, 100));
    // For i = 4 this copies the part {4, 0, 2, 5} to {49, 70, 2, 5}. No part reaches past the
    // texture's 7 columns, so the run can go out as geometry.
    for (int i = 0; i < 12; ++i)
        list.Add(Copy(a, {i % 5, 0, 1 + i % 3, 5}, {5 + 11 * i, 70, 1 + i % 3, 5}, 255, 255, 255, 255));
    list.Add(Copy(a, {1, 1, 3, 2}, {3, 80, 97, 23}, 255, 200, 100, 220));  // stretched, odd factors
    list.Add(Copy(a, {0, 0, 1, 5}, {101, 80, 13, 37}, 90, 255, 255, 255));
    // Scales that put pixel centres exactly on texel edges (x1.5, x2.5, x0.5), where the triangles'
    // corner order decides which texel a pixel shows.
    list.Add(Copy(a, {0, 0, 6, 4}, {2, 30, 9, 6}, 255, 255, 255, 255));
    // At x2.5 the centre of target column 2 falls at 2.5 / 2.5 = 1, exactly on the edge between
    // texels 0 and 1. At x1.5 column 1 does the same, and at x0.5 column 0.
    list.Add(Copy(a, {1, 0, 4, 4}, {14, 30, 10, 10}, 255, 255, 255, 255));
    list.Add(Copy(a, {0, 0, 6, 4}, {26, 30, 3, 2}, 255, 255, 255, 255));
    list.Add(Copy(a, {2, 1, 2, 2}, {30, 30, 5, 3}, 255, 255, 255, 255));
    list.Add(Copy(a, {}, {120, 5, 35, 25}, 255, 255, 255, 160));
    list.Add(Copy(b, {}, {110, 40, 49, 36}, 255, 128, 255, 255));
    list.Add(Copy(b, {2, 1, 4, 3}, {60, 5, 57, 31}, 255, 255, 255, 200));
    // Side by side, a's and b's quads interleaved: each texture's quads come together in one batch,
    // but not past the translucent fill laid over the third pair.
    for (int i = 0; i < 6; ++i) {
        // At i = 2 the pair covers x 54 to 66 and 67 to 77, partly under the fill at x 60 to 100.
        // The next pair, from x 80, lies on top of that fill, so it must not join the earlier
        // batches.
        list.Add(Copy(a, {1, 1, 4, 3}, {2 + 26 * i, 104, 12, 9}, 255, 255, 255, 255));
        list.Add(Copy(b, {}, {15 + 26 * i, 104, 10, 9}, 255, 255, 255, 200));
        if (i == 2) list.Add(Fill(60, 100, 40, 16, 255, 255, 255, 100));
    }
    const SDL_Rect clip{20, 20, 90, 70};
    list.Add(Clip(&clip));
    // Stretched over the full 160 x 120, so a clip lost or applied too late shows outside its 90 x
    // 70 area.
    list.Add(Copy(b, {}, {0, 0, 160, 120}, 255, 255, 255, 90));
    list.Add(Copy(b, {5, 3, 4, 4}, {70, 30, 16, 16}, 255, 255, 255, 255));  // past the texture's corner
    list.Add(Fill(15, 15, 30, 90, 255, 255, 0, 140));
    list.Add(Fill(35, 55, 80, 10, 0, 0, 255, 255));
    list.Add(Clip(nullptr));
    // These two lie at y 100, below the clip's end at 90, so they would vanish if the clip were
    // still set.
    list.Add(Copy(a, {5, 2, 2, 3}, {140, 100, 2, 3}, 255, 255, 255, 255));
    list.Add(Copy(a, {3, 0, 2, 5}, {143, 100, 2, 5}, 255, 255, 255, 255));
    return list;
}

std::vector<std::uint8_t> Draw(SDL_Renderer* renderer, const DrawList& list, DrawList::Batching batching,
                               std::size_t& calls) {
    // Both runs start from no clip and opaque black; otherwise what the previous run left behind
    // could show up as a difference.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    calls = list.Replay(renderer, 0, batching);
    SDL_RenderSetClipRect(renderer, nullptr);
    std::vector<std::uint8_t> pixels(160 * 120 * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 160 * 4);
    return pixels;
}

struct WindowRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    WindowRenderer() {
        // SDL reads this hint when the video subsystem starts, so it has to come before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("draw list", 0, 0, 160, 120, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    ~WindowRenderer() {
        // The renderer draws into the window and goes first. Either pointer is null if the
        // constructor stopped early.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Batched on an accelerated renderer, a frame is byte for byte the frame its calls drew one by one,
// in a fraction of the calls.
TEST(DrawListTest, BatchesDrawTheSamePixelsAsTheCallsOneByOne) {
    if (TestSupport::kSanitized)
        GTEST_SKIP()
            << "the GL driver keeps what it allocated for a context to the end, a leak to the sanitizer";
    WindowRenderer gl;
    SDL_RendererInfo info{};
    // The null check comes first so that SDL_GetRendererInfo gets a real renderer. A software one
    // is skipped too, as the pixel comparison is meant for an accelerated one.
    if (!gl.renderer || SDL_GetRendererInfo(gl.renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
        GTEST_SKIP() << "no accelerated renderer on SDL's offscreen driver here: " << SDL_GetError();
    SDL_Texture* a = Picture(gl.renderer);
    SDL_Texture* b = Picture(gl.renderer);
    const DrawList scene = Scene(a, b);
    std::size_t single = 0, batched = 0;
    const auto one = Draw(gl.renderer, scene, DrawList::Batching::Off, single);
    const auto many = Draw(gl.renderer, scene, DrawList::Batching::On, batched);
    // One call per quad: 6 fills and 37 copies. The two clip commands are not counted.
    EXPECT_EQ(single, 43u);
    // In order, the batches hold 3, 22, 5, 1, 3, 3, 1, 1, 2 and 2 quads, which add up to the same
    // 43. A change to the scene changes both counts.
    EXPECT_EQ(batched, 10u)
        << "the fills, a's parts, b's two and three, the fill over the pairs, a's and b's "
           "three, (clip) b's two one by one (one reaches past the texture), the two "
           "fills, (no clip) a's two";
    ASSERT_EQ(one.size(), many.size());
    int differing = 0;
    for (std::size_t i = 0; i < one.size(); i += 4) {
        // The count goes up only for pixels that differ, as equal ones end the condition early.
        // The first six are reported one by one; later ones are just counted.
        if (std::equal(&one[i], &one[i] + 4, &many[i]) || differing++ > 5) continue;
        ADD_FAILURE() << info.name << ": pixel (" << i / 4 % 160 << ", " << i / 4 / 160
                      << ") differs: " << int(one[i]) << " " << int(one[i + 1]) << " " << int(one[i + 2])
                      << " " << int(one[i + 3]) << " one by one, " << int(many[i]) << " " << int(many[i + 1])
                      << " " << int(many[i + 2]) << " " << int(many[i + 3]) << " batched";
    }
    EXPECT_EQ(differing, 0);
    SDL_DestroyTexture(a);
    SDL_DestroyTexture(b);
}

// What makes a batch: fills with fills, copies of one texture with each other; a clip or another
// texture ends it, and unbatched every quad is a call of its own.
TEST(DrawListTest, RunsOfOneTextureOrOfFillsBecomeOneCallEach) {
    // The software renderer draws into this surface, so the surface must outlive it: the renderer
    // is destroyed by hand at the end of the test, before the pointer frees the surface.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* a = Picture(renderer);
    SDL_Texture* b = Picture(renderer);
    const SDL_Rect clip{0, 0, 50, 50};
    // The batched count comes before the single one in each entry. In the case with quads around
    // another texture's, five quads become three calls (both a's, both fills, b) because none
    // overlap; in the case of a fill between copies, the fill covers the same corner, so order
    // matters and three calls remain.
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        std::size_t batched, single;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"a lone fill", {Fill(0, 0, 5, 5, 1, 2, 3, 4)}, 1, 1},
        {"fills",
         {Fill(0, 0, 5, 5, 1, 2, 3, 4), Fill(5, 0, 5, 5, 9, 2, 3, 4), Fill(9, 9, 5, 5, 1, 2, 3, 255)},
         1,
         3},
        {"one texture's parts",
         {Copy(a, {0, 0, 2, 2}, {0, 0, 2, 2}, 255, 255, 255, 255), Copy(a, {}, {5, 5, 7, 5}, 1, 2, 3, 4)},
         1,
         2},
        {"a part past its texture's edge, which SDL's geometry refuses",
         {Copy(a, {}, {0, 0, 7, 5}, 255, 255, 255, 255),
          Copy(a, {6, 4, 3, 3}, {0, 0, 3, 3}, 255, 255, 255, 255)},
         2,
         2},
        {"a texture's quads around another's that they do not overlap",
         {Copy(a, {}, {0, 0, 7, 5}, 255, 255, 255, 255), Fill(20, 20, 5, 5, 1, 2, 3, 4),
          Copy(b, {}, {30, 0, 7, 5}, 255, 255, 255, 255), Copy(a, {}, {40, 0, 7, 5}, 255, 255, 255, 255),
          Fill(50, 0, 5, 5, 1, 2, 3, 4)},
         3,
         5},
        {"two textures",
         {Copy(a, {}, {0, 0, 7, 5}, 255, 255, 255, 255), Copy(b, {}, {0, 0, 7, 5}, 255, 255, 255, 255)},
         2,
         2},
        {"a fill between copies",
         {Copy(a, {}, {0, 0, 7, 5}, 255, 255, 255, 255), Fill(0, 0, 5, 5, 1, 2, 3, 4),
          Copy(a, {}, {0, 0, 7, 5}, 255, 255, 255, 255)},
         3,
         3},
        {"a clip between fills",
         {Fill(0, 0, 5, 5, 1, 2, 3, 4), Clip(&clip), Fill(0, 0, 5, 5, 1, 2, 3, 4),
          Fill(0, 0, 9, 9, 1, 2, 3, 4), Clip(nullptr)},
         2,
         3},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (const DrawCommand& command : c.commands)
            list.Add(command);
        // Replaying leaves the list as it was, so the same one serves for each way of drawing.
        EXPECT_EQ(list.Replay(renderer, 0, DrawList::Batching::On), c.batched) << c.what;
        EXPECT_EQ(list.Replay(renderer, 0, DrawList::Batching::Off), c.single) << c.what;
        // The second argument is the index of the first command to replay. Each list tested here
        // begins with a quad, so starting at 1 saves exactly one call. The empty list has to stay
        // out: its 0 - 1 would wrap around.
        if (list.Size() > 1) {
            EXPECT_EQ(list.Replay(renderer, 1, DrawList::Batching::Off), c.single - 1) << c.what;
        }
    }
    // This frees the textures made with the renderer as well, so a and b are not destroyed
    // separately.
    SDL_DestroyRenderer(renderer);
}

}  // namespace
