/*
 * Builds controls with the DefaultControls factories and checks them from two sides: the node tree
 * and the references between its components, and the behaviour once a control sits on a canvas.
 * For the second, a control is placed at a known spot, the backend gets simulated mouse input,
 * frames are run, and then pixels, rectangles or callback counts are compared. Input and layout
 * changes are checked only after a frame has run.
 */
#include <gtest/gtest.h>

#include "gui/clip.hpp"
#include "gui/default_controls.hpp"
#include "gui/drag_event_hook.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/scrollbar.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"
#include "gui_test_util.hpp"

using Engine::Vector2;

namespace {

// Gives each test a canvas with a raycaster and an event system with an input module, so that
// simulated mouse input can reach the controls. Controls start outside the canvas; a test that
// draws or clicks one passes it through Place first.
class DefaultControlsTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        auto* es = Engine::Node::Create("EventSystem");
        es->AddComponent<Gui::EventSystem>();
        es->AddComponent<Gui::StandaloneInputModule>();
        canvas = MakeCanvas();
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
    }
    // Places a control's root at the bottom-left corner of the canvas.
    Engine::Node* Place(Engine::Node* control, Vector2 at) {
        auto* rt = control->GetComponent<Gui::RectTransform>();
        rt->SetParent(canvas->GetNode(), false);
        // With anchors and pivot at zero, the anchored position is the offset between the two
        // bottom-left corners. The 160 x 30 button placed at {20, 20} therefore covers 20 to 180
        // across and 20 to 50 up.
        rt->AnchorMin({0, 0});
        rt->AnchorMax({0, 0});
        rt->Pivot({0, 0});
        rt->AnchoredPosition(at);
        return control;
    }
    Gui::Canvas* canvas = nullptr;
    Gui::DefaultControls::Resources res;
};

TEST_F(DefaultControlsTest, ControlsCarryTheChildrenTheirUsersLookFor) {
    auto* button = Gui::DefaultControls::CreateButton(res);
    EXPECT_NE(button->GetComponent<Gui::Button>(), nullptr);
    ASSERT_NE(button->FindChild("Text"), nullptr);
    EXPECT_EQ(button->FindChild("Text")->GetComponent<Gui::Text>()->GetText(), "Button");
    EXPECT_EQ(button->Layer(), Engine::Layers::NameToLayer("UI"));

    auto* input = Gui::DefaultControls::CreateInputField(res);
    auto* field = input->GetComponent<Gui::InputField>();
    ASSERT_NE(field, nullptr);
    // Compares pointers, so the field must refer to the very component on its child and not merely
    // to one with equal contents.
    EXPECT_EQ(field->TextComponent(), input->FindChild("Text")->GetComponent<Gui::Text>());
    EXPECT_EQ(field->Placeholder(), input->FindChild("Placeholder")->GetComponent<Gui::Text>());

    auto* view = Gui::DefaultControls::CreateScrollView(res);
    auto* scroll = view->GetComponent<Gui::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // A slash steps down one level, so these paths fix the nesting as well as the names.
    for (const char* path : {"Viewport", "Viewport/Content", "Scrollbar Horizontal/Sliding Area/Handle",
                             "Scrollbar Vertical/Sliding Area/Handle"}) {
        EXPECT_NE(view->FindChild(path), nullptr) << path;
    }
    EXPECT_NE(view->FindChild("Viewport")->GetComponent<Gui::Mask>(), nullptr);
    EXPECT_EQ(scroll->Content(), view->FindChild("Viewport/Content")->GetComponent<Gui::RectTransform>());
    EXPECT_EQ(scroll->VerticalScrollbar(),
              view->FindChild("Scrollbar Vertical")->GetComponent<Gui::Scrollbar>());
    EXPECT_EQ(Gui::DefaultControls::CreateText(res)->GetComponent<Gui::Text>()->GetText(), "New Text");
    EXPECT_NE(Gui::DefaultControls::CreateImage(res)->GetComponent<Gui::Image>(), nullptr);

    // A copy is wired to its own children.
    auto* copy = Engine::Node::Instantiate(*view);
    // If the copy had kept the pointer of its source, Content would still be the rectangle inside
    // the first view and this would fail.
    EXPECT_EQ(copy->GetComponent<Gui::ScrollRect>()->Content(),
              copy->FindChild("Viewport/Content")->GetComponent<Gui::RectTransform>());
    auto* fieldCopy = Engine::Node::Instantiate(*input)->GetComponent<Gui::InputField>();
    // The same rule seen from below: the text used by the copied field must hang under the copied
    // node.
    EXPECT_EQ(fieldCopy->TextComponent()->GetNode()->Parent(), fieldCopy->GetNode());
}

TEST_F(DefaultControlsTest, AFactoryButtonIsDrawnAndClicked) {
    auto* button = Place(Gui::DefaultControls::CreateButton(res), {20, 20});
    int clicks = 0;
    button->GetComponent<Gui::Button>()->onClick.Add([&] { ++clicks; });
    // More than 2400 of the 4800 pixels have to be lit, so the count leaves room for the label
    // drawn on top.
    EXPECT_GT(CountLit(20, 20, 180, 50), 160 * 30 / 2);  // the white background
    // The button ends at height 50, so the strip from 60 up must stay dark.
    EXPECT_EQ(CountLit(0, 60, 200, 100), 0);
    // Press and release at the button's centre both arrive before a single frame runs, and still
    // have to give exactly one click.
    backend->MouseDown({100, 35});
    backend->MouseUp({100, 35});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DefaultControlsTest, AViewportMaskCanBeSwappedForARectangularClip) {
    auto* view = Place(Gui::DefaultControls::CreateScrollView(res), {0, 0});
    view->GetComponent<Gui::RectTransform>()->SizeDelta({100, 50});
    // Makes the view's own background invisible, so that red pixels can only come from the
    // content.
    view->GetComponent<Gui::Image>()->Color(Engine::Color::Clear());
    for (const char* bar : {"Scrollbar Horizontal", "Scrollbar Vertical"}) {
        Engine::Object::Destroy(view->FindChild(bar));
    }
    auto* viewport = view->FindChild("Viewport");
    Engine::Object::Destroy(viewport->GetComponent<Gui::Mask>());
    Engine::Object::Destroy(viewport->GetComponent<Gui::Image>());
    viewport->AddComponent<Gui::RectMask2D>();
    auto* content = viewport->FindChild("Content");
    content->AddComponent<Gui::Image>()->Color(Engine::Color(1, 0, 0, 1));
    content->GetComponent<Gui::RectTransform>()->SizeDelta({300, 300});  // larger than the 100 x 50 view
    EXPECT_EQ(PixelAt(0, 0), Engine::Color32(255, 0, 0, 255));
    // The last pixel inside the 100 x 50 view is still red; the two checks below take the first
    // column and the first row beyond it, where the clip must cut the content off.
    EXPECT_EQ(PixelAt(99, 49), Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(100, 20), Engine::Color32(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(50, 50), Engine::Color32(0, 0, 0, 255));
}

// A screen large enough for the default 200 x 200 scroll view.
class LargeScreenControlsTest : public DefaultControlsTest {
  protected:
    void SetUp() override {
        // The size is set before the inherited SetUp creates the canvas.
        width = 400;
        height = 300;
        DefaultControlsTest::SetUp();
    }
};

TEST_F(LargeScreenControlsTest, ScrollbarsHideWhenTheContentFitsAndTheViewportTakesTheirRoom) {
    auto* view = Place(Gui::DefaultControls::CreateScrollView(res), {0, 0});
    auto* viewport = view->FindChild("Viewport")->GetComponent<Gui::RectTransform>();
    auto* horizontal = view->FindChild("Scrollbar Horizontal");
    auto* vertical = view->FindChild("Scrollbar Vertical");
    Frames(1);  // content 300 high in a 200 x 200 view: only the vertical bar is needed
    EXPECT_TRUE(vertical->ActiveSelf());
    EXPECT_FALSE(horizontal->ActiveSelf());
    // The visible vertical bar costs the viewport 17 units of width, 200 - 17 = 183, while the
    // hidden horizontal bar costs no height.
    EXPECT_EQ(viewport->WorldRect(), Engine::Rect(0, 0, 183, 200));
    // Content 150 high fits into 200, so after the next frame the vertical bar goes too and the
    // viewport gets its 17 units back.
    view->FindChild("Viewport/Content")->GetComponent<Gui::RectTransform>()->SizeDelta({0, 150});
    Frames(1);
    EXPECT_FALSE(vertical->ActiveSelf());
    EXPECT_EQ(viewport->WorldRect(), Engine::Rect(0, 0, 200, 200));
}

TEST_F(DefaultControlsTest, ADragHookForwardsDrags) {
    auto* image = Place(Gui::DefaultControls::CreateImage(res), {0, 0});
    auto* hook = image->AddComponent<Gui::DragEventHook>();
    std::vector<std::string> seen;
    hook->onBeginDrag.Add([&](Gui::PointerEventData&) { seen.push_back("begin"); });
    hook->onDrag.Add(
        [&](Gui::PointerEventData& d) { seen.push_back("drag " + std::to_string(int(d.delta.y))); });
    hook->onEndDrag.Add([&](Gui::PointerEventData&) { seen.push_back("end"); });
    backend->MouseDown({50, 20});
    Frames(1);
    // One move of 25 units gives both the begin and the first drag entry, with delta 45 - 20 = 25.
    // The release at the same point adds no further drag.
    backend->MouseMove({50, 45});
    Frames(1);
    backend->MouseUp({50, 45});
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "drag 25", "end"}));
}

}  // namespace
