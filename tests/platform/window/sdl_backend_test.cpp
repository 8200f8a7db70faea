/*
 * Feeds hand-made SDL events to a real window and checks what the engine makes of them. Each test
 * gets a 320 x 200 window whose backend the runtime owns. A test pushes events into SDL's queue or
 * asks Screen for something, calls Frames(1) so that the engine takes it in, and then reads Input,
 * Screen or SDL's own state. Pointer positions change on the way from SDL's origin at the top to
 * one at the bottom, so y becomes 200 - y.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/application.hpp"
#include "support/runtime_fixture.hpp"
#include "window/clipboard.hpp"
#include "window/input.hpp"
#include "window/sdl_backend.hpp"

using namespace Engine;

namespace {

// A real SDL window on the offscreen video driver: no display needed.
class SdlBackendTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before the backend
        // is made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RuntimeTest::SetUp();
        SdlWindowOptions options;
        options.width = 320;
        options.height = 200;
        auto owned = std::make_unique<SdlBackend>(options);
        // The pointer is taken before the move, because `owned` is empty afterwards.
        backend = owned.get();
        runtime->SetBackend(std::move(owned));
    }
    // SDL_PushEvent copies the event, so a local one will do. It returns 1 when queued, 0 when a
    // filter drops the event and a negative number on error. The ASSERT leaves only this helper;
    // the calling test goes on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The scancode and the modifier field of the key stay zero, so a test can rely on the key
    // symbol alone.
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    // SDL_Event is a union in which motion and button events lay out x and y differently, so the
    // type decides which member is filled. A motion event also carries the left button as held,
    // which makes it a drag.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Borrowed from the runtime, which owns the backend after SetUp.
    SdlBackend* backend = nullptr;
};

TEST_F(SdlBackendTest, WindowReportsItsScreen) {
    // The engine opens SDL by its soname and this program links it: one library, one SDL state.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the engine started a different SDL";
    EXPECT_FALSE(Application::IsHeadless());
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 200);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 320, 200));
    // The offscreen driver may know no real density, so the test asks only that the value is not
    // negative.
    EXPECT_GE(Screen::Dpi(), 0);
    // No orientation was asked for: 320 x 200 is wider than high and so counts as landscape.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    ASSERT_NE(backend->GetRenderer(), nullptr);
    EXPECT_EQ(backend->GetRenderer()->Width(), 320);
}

// A desktop window asked to stand the other way swaps its sides and reports what was asked.
TEST_F(SdlBackendTest, AskingForAnOrientationSwapsTheWindowsSides) {
    // The steps share one window, so their order matters. AutoRotation comes third and must keep
    // PortraitUpsideDown from the step before it, and turning from one portrait to the other must
    // not swap 200 x 320 again.
    struct {
        ScreenOrientation asked;
        int width, height;
        ScreenOrientation reported;
    } steps[] = {
        {ScreenOrientation::Portrait, 200, 320, ScreenOrientation::Portrait},
        {ScreenOrientation::PortraitUpsideDown, 200, 320, ScreenOrientation::PortraitUpsideDown},
        {ScreenOrientation::AutoRotation, 200, 320, ScreenOrientation::PortraitUpsideDown},
        {ScreenOrientation::LandscapeLeft, 320, 200, ScreenOrientation::LandscapeLeft},
    };
    for (const auto& step : steps) {
        Screen::Orientation(step.asked);
        Frames(1);
        EXPECT_EQ(Screen::Width(), step.width) << ScreenOrientationName(step.asked);
        EXPECT_EQ(Screen::Height(), step.height) << ScreenOrientationName(step.asked);
        EXPECT_EQ(Screen::Orientation(), step.reported) << ScreenOrientationName(step.asked);
        EXPECT_EQ(backend->GetRenderer()->Height(), step.height) << "the frame follows";
    }
}

TEST_F(SdlBackendTest, KeysAndTextBecomeInput) {
    Push(Key(SDL_KEYDOWN, SDLK_BACKQUOTE));
    Push(Key(SDL_KEYDOWN, SDLK_LCTRL));
    Push(Key(SDL_KEYDOWN, SDLK_v));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "\xE4\xB8\xAD", sizeof(text.text.text));
    Push(text);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::BackQuote));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    // Key leaves the modifier field at zero and pushed events do not change SDL's own keyboard
    // state, so ModControl can come only from the left Ctrl press seen as an event.
    EXPECT_EQ(Input::Modifiers(), ModControl);
    EXPECT_EQ(Input::InputString(), "\xE4\xB8\xAD");

    Push(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    Push(Key(SDL_KEYUP, SDLK_BACKQUOTE));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::BackQuote));
    // KeyPresses holds this frame's presses: the three keys of the frame before are gone and the
    // release of BackQuote adds none, which leaves the repeated Backspace.
    ASSERT_EQ(Input::KeyPresses().size(), 1u);
    EXPECT_EQ(Input::KeyPresses()[0].key, KeyCode::Backspace);
    EXPECT_TRUE(Input::KeyPresses()[0].repeat);
}

TEST_F(SdlBackendTest, KeyTableCoversTheEditingKeys) {
    // The last row is a key without a counterpart: it must give None and not some neighbouring
    // code.
    const std::pair<SDL_Keycode, KeyCode> table[] = {
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RALT, KeyCode::RightAlt},
        {SDLK_LGUI, KeyCode::LeftCommand},
        {SDLK_a, KeyCode::A},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_AUDIOPLAY, KeyCode::None},
    };
    for (auto [sdl, key] : table)
        EXPECT_EQ(KeyCodeFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST_F(SdlBackendTest, AMouseDragIsTheTouchlessPointerWithYUp) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(10, 180, 0));  // 200 - 20: origin at the bottom

    // SDL's y of 0 is the top edge, which becomes 200 - 0 = 200.
    Push(Mouse(SDL_MOUSEMOTION, 50, 0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(50, 200, 0));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise field is filled. The whole-number y stays 0, so a delta of 2 shows which of
    // the two is read.
    wheel.wheel.preciseY = 2;
    Push(wheel);
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 2));
}

TEST_F(SdlBackendTest, FingersBecomeTouchesAndSyntheticMouseEventsAreDropped) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    // SDL gives finger positions as fractions of the window: 0.5 * 320 = 160 across and 0.25 * 200
    // = 50 down, which is 200 - 50 = 150 from the bottom.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    finger.tfinger.pressure = 1;
    Push(finger);
    SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONDOWN, 160, 50);
    // SDL marks mouse events it makes from touches with this id. Without the check the same finger
    // would also count as a pressed left button.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    Push(synthetic);
    Frames(1);
    EXPECT_TRUE(Input::TouchSupported());
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 150));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlBackendTest, NeverSleepKeepsTheScreenSaverOff) {
    Screen::SleepTimeout(Screen::NeverSleep);
    // The request reaches SDL during a frame, so both directions need one before SDL is asked.
    Frames(1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Screen::SleepTimeout(Screen::SystemSetting);
    Frames(1);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlBackendTest, ClipboardRoundTripsAndQuitEventStopsTheRun) {
    Clipboard::SetText("from the console");
    EXPECT_EQ(Clipboard::GetText(), "from the console");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The quit event only records a request: the frame still returns, and the flag can be read.
    Frames(1);
    EXPECT_TRUE(runtime->QuitRequested());
}

TEST_F(SdlBackendTest, WindowFramesAreDrawnAndCaptured) {
    Renderer* renderer = backend->GetRenderer();
    // Black is the background, so the orange found by the probe can come only from the hook's
    // rectangle.
    renderer->ClearColor(Color(0, 0, 0, 1));
    Color32 probe;
    renderer->AddDrawHook([&](Renderer& r) {
        r.FillRect(Rect(0, 0, 100, 100), Color(1, 0.5f, 0, 1));
        auto pixels = r.ReadPixels();  // before the frame is presented
        ASSERT_TRUE(pixels);
        // Rows are `pitch` bytes apart, which may be more than width * 4, and a pixel takes 4
        // bytes: this is the pixel at column 50, row 50, inside the 100 x 100 rectangle.
        const auto* p = static_cast<const std::uint8_t*>(pixels->pixels) + 50 * pixels->pitch + 50 * 4;
        probe = Color32(p[0], p[1], p[2], p[3]);
    });
    auto file = dir.Path() / "window.png";
    renderer->RequestScreenshot(file, 1);
    // One frame runs the hook, which fills `probe`, and writes the screenshot.
    Frames(1);
    // 0.5 * 255 = 127.5, which is rounded up to 128.
    EXPECT_EQ(probe, Color32(255, 128, 0, 255));
    EXPECT_EQ(renderer->GetScreenshotStatus(), Renderer::ScreenshotStatus::Written);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
