// The UI toolkit against SDL's renderer used directly, in one run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/clip.hpp"
#include "gui/default_controls.hpp"
#include "gui/font_cache.hpp"
#include "gui/image.hpp"
#include "gui/layout_group.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "window/headless_backend.hpp"

namespace {

// Times the toolkit's layout, drawing and text on a headless 1334 by 750 window, with hand-written
// SDL calls as the reference for the widget picture. main builds one runtime with a canvas of
// widgets and a canvas holding one long label, and the benchmarks share both. Each benchmark that
// draws therefore first switches the canvases on or off itself, and does not rely on what ran
// before. The raw pointers refer to objects that live in the runtime, so they are valid only until
// main resets it.
std::unique_ptr<Engine::Runtime> runtime;
Engine::Renderer* renderer = nullptr;
Gui::Canvas* widgets = nullptr;
Gui::Canvas* textCanvas = nullptr;
Gui::Text* bigLabel = nullptr;
std::shared_ptr<Gui::Sprite> sprite;

std::shared_ptr<Gui::Sprite> MakeSprite() {
    // 1024 bytes, four for each of the 16 by 16 pixels. Alpha is 200 as well, so the sprite is
    // translucent. The 4s in the next line match the 4-pixel slices that the direct SDL version
    // cuts.
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 200);
    return std::make_shared<Gui::Sprite>("bench", 16, 16, rgba, Engine::Vector4(4, 4, 4, 4), 100);
}

Gui::RectTransform* Rect(Engine::Node* node) {
    return node->GetComponent<Gui::RectTransform>();
}

// Ten scroll views side by side, each with 16 rows of an image, a label and a button (with its
// label): about 500 widgets.
void BuildWidgets() {
    auto* root = Engine::Node::Create("Canvas");
    widgets = root->AddComponent<Gui::Canvas>();
    auto* scaler = root->AddComponent<Gui::CanvasScaler>();
    scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The same size as the headless window that main installs, so the layout units here correspond
    // to the pixel coordinates used in BM_Gui500_DirectSdl.
    scaler->ReferenceResolution({1334, 750});
    scaler->MatchWidthOrHeight(1);
    Gui::DefaultControls::Resources res{sprite, sprite, sprite, nullptr, nullptr, nullptr, nullptr};
    for (int v = 0; v < 10; ++v) {
        auto* view = Gui::DefaultControls::CreateScrollView(res);
        auto* rt = Rect(view);
        rt->SetParent(root, false);
        rt->AnchorMin({0, 0});
        rt->AnchorMax({0, 1});
        rt->Pivot({0, 0});
        // A step of 133 with a width of 130 leaves gaps of 3. The last view starts at 1197 and
        // ends at 1327, inside the 1334 width.
        rt->AnchoredPosition({float(v) * 133, 0});
        rt->SizeDelta({130, 0});
        auto* content = view->FindChild("Viewport/Content");
        auto* column = content->AddComponent<Gui::VerticalLayoutGroup>();
        column->ChildForceExpandHeight(false);
        // 16 rows of 44 make 704, the height that the rows' preferred heights add up to.
        Rect(content)->SizeDelta({0, 16 * 44});
        for (int i = 0; i < 16; ++i) {
            auto* row = Engine::Node::Create("Row", content);
            Gui::EnsureRectTransform(row)->SizeDelta({0, 44});
            row->AddComponent<Gui::LayoutElement>()->PreferredHeight(44);
            auto* image = Gui::DefaultControls::CreateImage(res);
            Rect(image)->SetParent(row, false);
            auto* img = image->GetComponent<Gui::Image>();
            img->SetSprite(sprite);
            img->SetType(Gui::Image::Type::Sliced);
            Rect(image)->SizeDelta({40, 40});
            Rect(image)->AnchorMin({0, 0.5f});
            Rect(image)->AnchorMax({0, 0.5f});
            Rect(image)->Pivot({0, 0.5f});
            auto* label = Gui::DefaultControls::CreateText(res);
            Rect(label)->SetParent(row, false);
            // Numbers run from 0 to 159 over all views, so a label has at most 8 characters. The
            // direct version counts on that when it places its glyphs.
            label->GetComponent<Gui::Text>()->SetText("Item " + std::to_string(v * 16 + i));
            Rect(label)->AnchoredPosition({-10, 10});
            auto* button = Gui::DefaultControls::CreateButton(res);
            Rect(button)->SetParent(row, false);
            Rect(button)->SizeDelta({70, 20});
            Rect(button)->AnchoredPosition({20, -10});
        }
    }
}

void Frame() {
    // Both the toolkit and the direct SDL benchmark go through this call, so the renderer's own
    // work per frame is part of both times.
    renderer->Frame(*runtime);
}

void BM_Gui500_LayoutAndRender(benchmark::State& state) {
    widgets->GetNode()->SetActive(true);
    textCanvas->GetNode()->SetActive(false);
    for (auto _ : state)
        Frame();
}

// The same picture's textured rectangles drawn directly: nine slices per image and button, one copy
// per glyph of each label, with the clip of each scroll view.
void BM_Gui500_DirectSdl(benchmark::State& state) {
    // With both canvases off, the picture comes from the draw hook below and not from the widgets.
    widgets->GetNode()->SetActive(false);
    textCanvas->GetNode()->SetActive(false);
    SDL_Renderer* sdl = renderer->Native();
    SDL_Texture* texture = sprite->Texture(*renderer);
    SDL_Texture* glyph = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 16);
    std::vector<std::uint8_t> pixels(8 * 16 * 4, 255);
    SDL_UpdateTexture(glyph, nullptr, pixels.data(), 8 * 4);
    SDL_SetTextureBlendMode(glyph, SDL_BLENDMODE_BLEND);
    // The hook captures sdl, texture and glyph by reference, so it must be removed before this
    // function returns.
    auto hook = renderer->AddDrawHook([&](Engine::Renderer&) {
        for (int v = 0; v < 10; ++v) {
            SDL_Rect clip{v * 133, 0, 130, 750};
            SDL_RenderSetClipRect(sdl, &clip);
            SDL_Rect back{v * 133, 0, 130, 750};
            SDL_RenderCopy(sdl, texture, nullptr, &back);
            // Each row makes 9 + 9 + 14 = 32 copies. With the background that is 513 for a view
            // and 5130 for a frame.
            for (int i = 0; i < 16; ++i) {
                int y = i * 44;
                for (int s = 0; s < 9; ++s) {  // image slices
                    // s runs through a 3 by 3 grid by rows: s = 5 is column 2, row 1, so it copies
                    // from (8, 4) to an offset of (26, 13). Three slices of 13 cover 39 of the
                    // image's 40 units.
                    SDL_Rect src{(s % 3) * 4, (s / 3) * 4, 4, 4},
                        dst{v * 133 + (s % 3) * 13, y + (s / 3) * 13, 13, 13};
                    SDL_SetTextureColorMod(texture, 255, 255, 255);
                    SDL_RenderCopy(sdl, texture, &src, &dst);
                }
                for (int s = 0; s < 9; ++s) {  // button slices
                    SDL_Rect src{(s % 3) * 4, (s / 3) * 4, 4, 4},
                        dst{v * 133 + 50 + (s % 3) * 23, y + 20 + (s / 3) * 7, 23, 7};
                    SDL_RenderCopy(sdl, texture, &src, &dst);
                }
                // The first 8 glyphs stand for the label and the other 6 for the button's text, 20
                // pixels lower. All 14 are drawn even where the label is shorter.
                for (int g = 0; g < 14; ++g) {  // "Item NNN" and "Button"
                    SDL_Rect dst{v * 133 + 45 + g * 8, y + (g < 8 ? 2 : 22), 8, 16};
                    SDL_SetTextureColorMod(glyph, 50, 50, 50);
                    SDL_RenderCopy(sdl, glyph, nullptr, &dst);
                }
            }
        }
        // Lifts the last view's clip, which would otherwise stay set on the renderer for whatever
        // is drawn next.
        SDL_RenderSetClipRect(sdl, nullptr);
    });
    for (auto _ : state)
        Frame();
    // The hook goes first, since a later frame would otherwise draw with a destroyed texture.
    renderer->RemoveDrawHook(hook);
    SDL_DestroyTexture(glyph);
}

// Visits the whole subtree. A node without a rectangle is passed over, but its children are still
// visited.
void MarkAllDirty(Engine::Node* node) {
    if (auto* rt = Gui::FindRectTransform(node)) rt->SetDirty();
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
        MarkAllDirty(node->GetChild(i));
}

// The canvas's layout pass, as its draw runs it every frame: layout groups, then every rectangle.
void BM_Gui500_LayoutUnchanged(benchmark::State& state) {
    widgets->GetNode()->SetActive(true);
    for (auto _ : state)
        widgets->UpdateLayout();
}

// The same pass with every rectangle's values changed.
void BM_Gui500_LayoutFull(benchmark::State& state) {
    widgets->GetNode()->SetActive(true);
    for (auto _ : state) {
        // Marking is inside the timed loop, so the full pass includes the cost of walking the
        // tree.
        MarkAllDirty(widgets->GetNode());
        widgets->UpdateLayout();
    }
}

std::string LogText(int variant) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::string line = "[" + std::to_string(variant) + ":" + std::to_string(i) + "] 日志信息 log line ";
        while (line.size() < 80)
            line += (i % 2 ? "中文" : "text ");
        text += line + "\n";
    }
    return text;
}

void BM_Text200Lines_FirstRender(benchmark::State& state) {
    widgets->GetNode()->SetActive(false);
    textCanvas->GetNode()->SetActive(true);
    int variant = 0;
    for (auto _ : state) {
        // Clearing the font cache and building the text stay outside the timing. The growing
        // variant gives each iteration a text that differs from the one before.
        state.PauseTiming();
        Gui::FontCache::Clear();
        bigLabel->SetText(LogText(++variant));
        state.ResumeTiming();
        Frame();
    }
}

void BM_Text200Lines_CachedRender(benchmark::State& state) {
    widgets->GetNode()->SetActive(false);
    textCanvas->GetNode()->SetActive(true);
    bigLabel->SetText(LogText(0));
    // This untimed frame does the first render of the new text, so the loop measures only repeats.
    Frame();
    for (auto _ : state)
        Frame();
}

void BuildText() {
    auto* root = Engine::Node::Create("TextCanvas");
    textCanvas = root->AddComponent<Gui::Canvas>();
    auto* node = Engine::Node::Create("Label", root);
    auto* rt = Gui::EnsureRectTransform(node);
    rt->AnchorMin({0, 0});
    rt->AnchorMax({1, 1});
    rt->SizeDelta({0, 0});
    bigLabel = node->AddComponent<Gui::Text>();
    bigLabel->FontSize(12);
    // 750 pixels over 200 lines leave 3.75 for each, far less than the font size of 12, so the
    // lines overlap.
    bigLabel->LineSpacing(0.27f);  // 200 lines on a 750-pixel screen
    bigLabel->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    bigLabel->VerticalOverflow(Gui::VerticalWrapMode::Overflow);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    // Also sets folder, which is removed at the end.
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("gui", folder);
    options.headless = true;
    runtime = std::make_unique<Engine::Runtime>(options);
    // Has to come before BuildWidgets and the benchmarks, which need the window and its renderer.
    auto& backend = Engine::HeadlessBackend::Install(*runtime, 1334, 750);
    renderer = backend.GetRenderer();
    sprite = MakeSprite();
    BuildWidgets();
    BuildText();

    benchmark::RegisterBenchmark("Gui500_LayoutAndRender", BM_Gui500_LayoutAndRender)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Gui500_DirectSdl", BM_Gui500_DirectSdl)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Gui500_LayoutUnchanged", BM_Gui500_LayoutUnchanged)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Gui500_LayoutFull", BM_Gui500_LayoutFull)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Text200Lines_FirstRender", BM_Text200Lines_FirstRender)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Text200Lines_CachedRender", BM_Text200Lines_CachedRender)
        ->Unit(benchmark::kMillisecond);
    // These names must equal the registered ones exactly. As the labels show, the toolkit's or
    // cheaper case comes first and the one it is compared with second.
    int rc = BenchSupport::RunWithRatios(argc, argv,
                                         {{"500 widgets, layout and render (direct SDL / toolkit)",
                                           "Gui500_LayoutAndRender", "Gui500_DirectSdl"},
                                          {"layout pass, nothing changed vs full (full / unchanged)",
                                           "Gui500_LayoutUnchanged", "Gui500_LayoutFull"},
                                          {"200 lines of text, cached vs first render (first / cached)",
                                           "Text200Lines_CachedRender", "Text200Lines_FirstRender"}});
    // The sprite is a global that would outlive main, and its texture was made with the runtime's
    // renderer, so this reference is dropped while the runtime still exists.
    sprite.reset();
    runtime.reset();
    // Runs after the runtime is gone, so nothing in it still uses the folder.
    std::filesystem::remove_all(folder);
    return rc;
}
