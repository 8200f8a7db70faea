/*
 * Runs the engine without a display and checks that what a test feeds into the backend comes back
 * through the static engine calls such as Screen, Input and Resources. The fixture builds a
 * runtime and then installs the backend into it, so its tests start from a 1334 x 750 screen.
 * Screen facts set on the backend are read back at once, while queued input needs a Frames(1)
 * before Input shows it. The last test builds two runtimes of its own, one after the other, to
 * show that templates end with the runtime they were registered in.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/resources.hpp"
#include "engine/application.hpp"
#include "engine/node.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_fixture.hpp"
#include "window/clipboard.hpp"
#include "window/headless_backend.hpp"
#include "window/input.hpp"

using namespace Engine;

namespace {

class HeadlessBackendTest : public TestSupport::RuntimeTest {
  protected:
    // The base SetUp has to run first: Install is given *runtime, which must exist by then.
    void SetUp() override {
        RuntimeTest::SetUp();
        backend = &HeadlessBackend::Install(*runtime, 1334, 750, 326);
    }
    // Borrowed: the address of what Install returned, so it is not deleted here.
    HeadlessBackend* backend = nullptr;
};

TEST_F(HeadlessBackendTest, ScreenFactsAreWhatTheTestSet) {
    EXPECT_EQ(Screen::Width(), 1334);
    EXPECT_EQ(Screen::Height(), 750);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 326);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1334, 750));
    EXPECT_EQ(Screen::CurrentResolution().ToString(), "1334 x 750 @ 60Hz");

    // The safe area is set after the size and leaves 80 free at both ends of the height: 2000 - 80
    // - 1840 = 80.
    backend->SetScreenSize(1080, 2000);
    backend->SetSafeArea(Rect(0, 80, 1080, 1840));
    backend->SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 80, 1080, 1840));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_STREQ(ScreenOrientationName(Screen::Orientation()), "Portrait");
    // AutoRotation names no particular way to stand, so the screen keeps Portrait and its sides
    // are not swapped.
    Screen::Orientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    ASSERT_EQ(Screen::Resolutions().size(), 1u);
    EXPECT_EQ(Screen::Resolutions()[0].width, 1080);

    // Asking for landscape (a script setting Screen.orientation) turns the screen.
    Screen::Orientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::Width(), 2000);
    EXPECT_EQ(Screen::Height(), 1080);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);

    // A minimised window: zero size is reported as it is.
    backend->SetScreenSize(0, 0);
    // The inset set earlier does not survive the new size: the safe area is the whole, empty
    // screen.
    EXPECT_EQ(Screen::Width(), 0);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 0, 0));

    // Brightness is clamped, so 3 reads back as 1.
    Screen::Brightness(3);
    EXPECT_FLOAT_EQ(Screen::Brightness(), 1);
    // The full-screen flag and the mode are two views of one setting: ExclusiveFullScreen makes
    // the flag true, and clearing the flag puts the mode to Windowed.
    Screen::SetFullScreenMode(FullScreenMode::ExclusiveFullScreen);
    EXPECT_TRUE(Screen::FullScreen());
    Screen::FullScreen(false);
    EXPECT_EQ(Screen::GetFullScreenMode(), FullScreenMode::Windowed);
    Screen::SleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
}

TEST_F(HeadlessBackendTest, QueuedInputArrivesWithTheNextFrame) {
    backend->TapKey(KeyCode::BackQuote);
    backend->TypeText("ok");
    backend->MouseDown({5, 6});
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::BackQuote));  // not before the frame
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::BackQuote));
    EXPECT_EQ(Input::InputString(), "ok");
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(5, 6, 0));
    // The "down" state lasts for one frame, but the button stays held because no release was
    // queued.
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::BackQuote));
    EXPECT_TRUE(Input::GetMouseButton(0));

    EXPECT_FALSE(Input::TouchSupported());
    backend->SetTouchSupported(true);
    backend->TouchDown(9, {1, 2});
    Frames(1);
    EXPECT_TRUE(Input::TouchSupported());
    // GetTouch takes a position in the list, not the finger's id: finger 9 is touch 0, and with
    // one touch both 1 and -1 are out of range.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_THROW(Input::GetTouch(1), ArgumentOutOfRangeException);
    EXPECT_THROW(Input::GetTouch(-1), ArgumentOutOfRangeException);
}

TEST_F(HeadlessBackendTest, ClipboardIsInMemoryAndApplicationIsHeadless) {
    EXPECT_EQ(Clipboard::GetText(), "");
    // The last three bytes form one UTF-8 character and must come back unchanged.
    Clipboard::SetText("copied \xE4\xB8\xAD");
    EXPECT_EQ(Clipboard::GetText(), "copied \xE4\xB8\xAD");
    EXPECT_TRUE(Application::IsHeadless());
}

TEST_F(HeadlessBackendTest, NodeTemplatesAreRegisteredOnceAndStayHidden) {
    Node* templ = Node::Create("Row");
    Node::Create("Label", templ);
    // Refused calls leave nothing behind: "Rows/Row" is still free for the ASSERT below, after the
    // null node was turned down.
    EXPECT_FALSE(Resources::RegisterTemplate("", templ));
    EXPECT_FALSE(Resources::RegisterTemplate("Rows/Row", nullptr));
    ASSERT_TRUE(Resources::RegisterTemplate("Rows/Row", templ));
    EXPECT_FALSE(Resources::RegisterTemplate("Rows/Row", Node::Create("Other")));  // first wins

    EXPECT_EQ(Resources::LoadTemplate("Rows/Row"), templ);
    EXPECT_EQ(Resources::LoadTemplate("Rows/Missing"), nullptr);
    // Registering has switched the node off; LoadTemplate hands out this same node, not a copy.
    EXPECT_FALSE(templ->ActiveInHierarchy());
    EXPECT_EQ(Node::Find("Row"), nullptr);  // templates are not part of the game's scene
    EXPECT_TRUE(templ->KeepAcrossSceneLoads());
}

TEST_F(HeadlessBackendTest, PrefabFilesOfTheResourcesFolderAreTemplates) {
    std::filesystem::create_directories(dir.Path() / "resources" / "UI");
    std::ofstream(dir.Path() / "resources" / "UI" / "Row.prefab")
        << R"({"name": "Row", "layer": "UI", "children": [{"name": "Label"}]})";
    // The JSON object is never closed, so the file cannot be parsed.
    std::ofstream(dir.Path() / "resources" / "UI" / "Broken.prefab") << R"({"name": "Broken", "children": 3)";
    std::ofstream(dir.Path() / "resources" / "UI" / "Notes.txt") << "not a template";

    Node* row = Resources::LoadTemplate("UI/Row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("UI/Row"), row);  // read once
    EXPECT_NE(row->FindChild("Label"), nullptr);
    EXPECT_EQ(row->Layer(), Layers::NameToLayer("UI"));
    EXPECT_FALSE(row->ActiveInHierarchy());

    // The capture starts after the good load, so the counts below cover the failures alone.
    TestSupport::LogCapture log;
    EXPECT_EQ(Resources::LoadTemplate("UI/Broken"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("UI/Broken"), nullptr);
    EXPECT_EQ(log.CountContaining("Broken.prefab cannot be read"), 1u);
    // A file with another extension and a path with ".." give null without a message, so the total
    // stays at the one line from Broken.prefab.
    EXPECT_EQ(Resources::LoadTemplate("UI/Notes"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("../UI/Row"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(HeadlessBackendRunsTest, TemplatesOfAnEarlierRunAreGone) {
    TestSupport::TempDir dir;
    {
        // The inner scope ends the first runtime before the second is built on the same folder.
        Runtime first(TestSupport::TestRuntimeOptions(dir));
        ASSERT_TRUE(Resources::RegisterTemplate("Carry", Node::Create("Carry")));
    }
    Runtime second(TestSupport::TestRuntimeOptions(dir));
    EXPECT_EQ(Resources::LoadTemplate("Carry"), nullptr);
    EXPECT_TRUE(Resources::RegisterTemplate("Carry", Node::Create("Carry")));
}

}  // namespace
