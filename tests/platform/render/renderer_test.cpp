#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "render/image_codec.hpp"
#include "render/renderer.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

using namespace Engine;

namespace {

Color32 PixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};  // RGBA32 is byte order R, G, B, A
}

class RendererTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        backend = &HeadlessBackend::Install(*runtime, 64, 48);
        renderer = backend->GetRenderer();
        ASSERT_NE(renderer, nullptr);
    }
    HeadlessBackend* backend = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(RendererTest, HooksDrawInOrderOverTheClearColour) {
    EXPECT_TRUE(renderer->IsSoftware());
    EXPECT_EQ(renderer->Width(), 64);
    EXPECT_EQ(renderer->Height(), 48);
    renderer->ClearColor(Color(0, 0, 1, 1));
    // Added in reverse of their order: red must end up under green where they overlap.
    renderer->AddDrawHook([](Renderer& r) { r.FillRect(Rect(20, 0, 20, 10), Color(0, 1, 0, 1)); }, 10);
    renderer->AddDrawHook([](Renderer& r) { r.FillRect(Rect(0, 0, 30, 10), Color(1, 0, 0, 1)); }, -5);
    Frames(1);
    auto pixels = renderer->ReadPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(PixelAt(pixels.get(), 5, 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), 25, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), 25, 10), Color32(0, 0, 255, 255));  // first row below the rects
    EXPECT_EQ(PixelAt(pixels.get(), 63, 47), Color32(0, 0, 255, 255));
}

TEST_F(RendererTest, AFailingHookIsLoggedAndTheOthersStillDraw) {
    TestSupport::LogCapture log;
    Renderer::HookId self = 0;
    int runs = 0;
    renderer->AddDrawHook([](Renderer&) { throw std::runtime_error("broken widget"); });
    self = renderer->AddDrawHook([&](Renderer& r) {
        ++runs;
        r.RemoveDrawHook(self);  // removing itself while the frame is drawn
    });
    renderer->AddDrawHook([](Renderer& r) { r.FillRect(Rect(0, 0, 64, 48), Color::White()); });
    Frames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(renderer->DrawHookCount(), 2u);
    EXPECT_EQ(log.CountContaining("broken widget"), 2u);
    auto pixels = renderer->ReadPixels();
    EXPECT_EQ(PixelAt(pixels.get(), 10, 10), Color32(255, 255, 255, 255));
}

TEST_F(RendererTest, ClipRectLimitsDrawing) {
    renderer->AddDrawHook([](Renderer& r) {
        r.SetClipRect(Rect(10, 10, 10, 10));
        r.FillRect(Rect(0, 0, 64, 48), Color(1, 1, 0, 1));
    });
    Frames(1);
    auto pixels = renderer->ReadPixels();
    EXPECT_EQ(PixelAt(pixels.get(), 10, 10), Color32(255, 255, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), 19, 19), Color32(255, 255, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), 20, 19), Color32(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(pixels.get(), 9, 10), Color32(0, 0, 0, 255));
}

// A frame that would draw what the screen already shows is not drawn again; any other change, a new
// texture or a lost window picture draws it; a hook reading the pixels sees what it drew so far.
TEST_F(RendererTest, AFrameLikeTheOneShownIsNotDrawnAgain) {
    Color colour = Color(1, 0, 0, 1);
    Color32 seenInHook;
    const Renderer::HookId reading = renderer->AddDrawHook([&](Renderer& r) {
        r.FillRect(Rect(0, 0, 64, 48), colour);
        auto pixels = r.ReadPixels();
        seenInHook = PixelAt(pixels.get(), 1, 1);
    });
    Frames(1);
    EXPECT_EQ(seenInHook, Color32(255, 0, 0, 255));
    renderer->RemoveDrawHook(reading);
    renderer->AddDrawHook([&](Renderer& r) { r.FillRect(Rect(0, 0, 64, 48), colour); });
    Frames(2);  // the first draws: a hook that read the pixels drew its frame
    const std::uint64_t reused = renderer->FramesReused();
    Frames(3);
    EXPECT_EQ(renderer->FramesReused(), reused + 3);
    EXPECT_EQ(PixelAt(renderer->ReadPixels().get(), 5, 5), Color32(255, 0, 0, 255)) << "the picture stays";
    struct Case {
        const char* what;
        std::function<void()> change;
        Color32 expected;
    } cases[] = {
        {"another colour", [&] { colour = Color(0, 1, 0, 1); }, Color32(0, 255, 0, 255)},
        {"a texture made", [&] { renderer->TexturesChanged(); }, Color32(0, 255, 0, 255)},
        {"the window's picture lost", [&] { renderer->Invalidate(); }, Color32(0, 255, 0, 255)},
        {"a screenshot asked for", [&] { renderer->RequestScreenshot(dir.Path() / "s.png", 1000); },
         Color32(0, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        Frames(1);
        const std::uint64_t before = renderer->FramesReused();
        c.change();
        Frames(1);
        EXPECT_EQ(renderer->FramesReused(), before) << c.what << ": the frame is drawn";
        EXPECT_EQ(PixelAt(renderer->ReadPixels().get(), 5, 5), c.expected) << c.what;
    }
}

// Drawing every frame or only the captured one, the picture is that of the frame asked for.
TEST_F(RendererTest, ScreenshotOfTheRequestedFrameIsAPng) {
    // Frame 1 red, frame 2 green, frame 3 blue: the picture must be the green one.
    renderer->AddDrawHook([this](Renderer& r) {
        static const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
        r.FillRect(Rect(0, 0, 64, 48), colours[(runtime->GetTime().frameCount - 1) % 3]);
    });
    for (bool capturesOnly : {false, true}) {
        SCOPED_TRACE(capturesOnly ? "drawing only captures" : "drawing every frame");
        renderer->DrawOnlyCaptures(capturesOnly);
        auto file = dir.Path() / (capturesOnly ? "only.png" : "every.png");
        const std::int64_t start = runtime->GetTime().frameCount;
        const std::uint64_t drawn = renderer->FramesDrawn();
        renderer->RequestScreenshot(file, start + 2 + (3 - (start % 3)) % 3);  // a green frame
        Frames(1);
        EXPECT_EQ(renderer->GetScreenshotStatus(), Renderer::ScreenshotStatus::Pending);
        Frames(5);
        ASSERT_EQ(renderer->GetScreenshotStatus(), Renderer::ScreenshotStatus::Written);
        EXPECT_EQ(renderer->FramesDrawn() - drawn, capturesOnly ? 1u : 6u);
        std::string error;
        auto png = DecodeImageFile(file, error);
        ASSERT_TRUE(png) << error;
        EXPECT_EQ(png->width, 64);
        EXPECT_EQ(png->height, 48);
        const auto* p = &png->rgba[(24 * 64 + 32) * 4];
        EXPECT_EQ(Color32(p[0], p[1], p[2], p[3]), Color32(0, 255, 0, 255));
    }
}

// Drawing only captures, a hook that reads the pixels (a capture a game asks for) still sees its frame.
TEST_F(RendererTest, AHookReadingThePixelsIsDrawnWhenOnlyCapturesAre) {
    renderer->DrawOnlyCaptures(true);
    Color32 seen;
    bool read = false;
    renderer->AddDrawHook([](Renderer& r) { r.FillRect(Rect(0, 0, 64, 48), Color(1, 0, 0, 1)); });
    renderer->AddDrawHook([&](Renderer& r) {
        if (!read) return;
        seen = PixelAt(r.ReadPixels().get(), 5, 5);
        r.FillRect(Rect(0, 0, 10, 10), Color(0, 0, 1, 1));  // drawn after the read, still in the frame
    });
    Frames(2);
    const std::uint64_t drawn = renderer->FramesDrawn();
    read = true;
    Frames(1);
    EXPECT_EQ(renderer->FramesDrawn(), drawn + 1);
    EXPECT_EQ(seen, Color32(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(renderer->ReadPixels().get(), 5, 5), Color32(0, 0, 255, 255));
}

TEST_F(RendererTest, ScreenshotFailuresAreReported) {
    renderer->DrawOnlyCaptures(true);  // a frame not drawn still reports the run that ended early
    renderer->RequestScreenshot(dir.Path() / "later.png", 10);
    Frames(2);
    runtime->Quit();
    Frames(1);
    EXPECT_EQ(renderer->GetScreenshotStatus(), Renderer::ScreenshotStatus::Failed);
    EXPECT_NE(renderer->ScreenshotError().find("frame 10 was never drawn"), std::string::npos);

    renderer->RequestScreenshot(dir.Path() / "no-such-folder" / "x.png");  // no frame: the quitting one
    Frames(1);
    EXPECT_EQ(renderer->GetScreenshotStatus(), Renderer::ScreenshotStatus::Failed);
    EXPECT_FALSE(renderer->ScreenshotError().empty());
}

TEST_F(RendererTest, WithDrawingOffHooksRunOnARendererWithoutTarget) {
    auto generation = renderer->Generation();
    backend->SetDrawing(false);
    EXPECT_NE(renderer->Generation(), generation) << "textures of the dropped target are stale";
    EXPECT_FALSE(renderer->Drawing());
    EXPECT_EQ(renderer->Native(), nullptr);
    EXPECT_EQ(renderer->Width(), 0);
    int runs = 0;
    bool drawing = true;
    renderer->AddDrawHook([&](Renderer& r) {
        ++runs;
        drawing = r.Drawing();
        r.FillRect(Rect(0, 0, 10, 10), Color::White());  // nothing to draw on: no effect
    });
    Frames(2);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(drawing);
    backend->SetScreenSize(100, 30);
    EXPECT_EQ(renderer->Native(), nullptr) << "a new screen size makes no target while drawing is off";

    backend->SetDrawing(true);
    EXPECT_EQ(renderer->Width(), 100);
    Frames(1);
    EXPECT_TRUE(drawing);
    auto pixels = renderer->ReadPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(PixelAt(pixels.get(), 5, 5), Color32(255, 255, 255, 255));
}

TEST_F(RendererTest, ResizingTheScreenMakesANewTarget) {
    auto generation = renderer->Generation();
    backend->SetScreenSize(100, 30);
    EXPECT_EQ(renderer->Width(), 100);
    EXPECT_EQ(renderer->Height(), 30);
    EXPECT_NE(renderer->Generation(), generation);
    backend->SetScreenSize(0, 0);  // minimised: still something to draw on
    EXPECT_EQ(renderer->Width(), 1);
    Frames(1);
}

}  // namespace
