/*
 * Sends simulated mouse and touch input through the GUI event system and checks which node
 * receives which events, in what order, and how a button reacts. Input is queued on the backend
 * and takes effect when a frame runs, so the tests alternate between the two. Recording components
 * write their events into one list in the fixture, which the tests compare and empty step by step.
 * The button tests reuse the same fixture but mostly look at the image's tint and a click counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/canvas_group.hpp"
#include "gui/clip.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/selectable.hpp"
#include "gui_test_util.hpp"

using Engine::Color;
using Engine::Vector2;

namespace {

// Writes every pointer event it gets as "name:event" (drags with their delta).
class Recorder : public Engine::Component,
                 public Gui::IPointerEnterHandler,
                 public Gui::IPointerExitHandler,
                 public Gui::IPointerDownHandler,
                 public Gui::IPointerUpHandler,
                 public Gui::IPointerClickHandler,
                 public Gui::IBeginDragHandler,
                 public Gui::IDragHandler,
                 public Gui::IEndDragHandler,
                 public Gui::IScrollHandler {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(Gui::PointerEventData&) override { Add("enter"); }
    void OnPointerExit(Gui::PointerEventData&) override { Add("exit"); }
    void OnPointerDown(Gui::PointerEventData&) override { Add("down"); }
    void OnPointerUp(Gui::PointerEventData&) override { Add("up"); }
    void OnPointerClick(Gui::PointerEventData&) override { Add("click"); }
    void OnBeginDrag(Gui::PointerEventData& d) override { Add("begin" + Delta(d)); }
    void OnDrag(Gui::PointerEventData& d) override { Add("drag" + Delta(d)); }
    void OnEndDrag(Gui::PointerEventData&) override { Add("end"); }
    void OnScroll(Gui::PointerEventData& d) override { Add("scroll" + std::to_string(int(d.scrollDelta.y))); }

  private:
    static std::string Delta(const Gui::PointerEventData& d) {
        // The cast drops fractions, which keeps the text exact for the whole-pixel moves used
        // here.
        return "(" + std::to_string(int(d.delta.x)) + "," + std::to_string(int(d.delta.y)) + ")";
    }
    void Add(const std::string& what) { log_->push_back(GetNode()->Name() + ":" + what); }
    std::vector<std::string>* log_;
};

class EventSystemTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        auto* node = Engine::Node::Create("EventSystem");
        system = node->AddComponent<Gui::EventSystem>();
        node->AddComponent<Gui::StandaloneInputModule>();
    }
    Gui::Canvas* Canvas(int order) {
        auto* canvas = MakeCanvas({}, order);
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
        return canvas;
    }
    // Makes an image with its rectangle given relative to the parent's corner. With record set to
    // false the node gets no recorder and leaves no trace in the list.
    Gui::Image* Target(Engine::Node* parent, const char* name, Engine::Rect at, bool record = true) {
        auto* rt = MakeRect(parent, {0, 0}, {0, 0}, {0, 0}, at.Position(), at.Size(), name);
        auto* image = rt->GetNode()->AddComponent<Gui::Image>();
        if (record) rt->GetNode()->AddComponent<Recorder>(&log);
        return image;
    }
    std::string Top(Vector2 p) {
        auto hits = system->RaycastAll(p);
        // The hits are ordered from the top down, so the first one is what a pointer would meet.
        return hits.empty() ? "none" : hits.front().node->Name();
    }
    // Hands over the events and leaves the list empty, so each check covers only what came after
    // the one before.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Gui::EventSystem* system = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TheTopMostTargetIsHitHonouringCanvasOrderSiblingsClipsAndGroups) {
    auto* low = Canvas(0);
    auto* high = Canvas(5);
    Target(low->GetNode(), "back", {0, 0, 100, 100});
    Target(low->GetNode(), "front", {50, 0, 100, 100});  // later sibling: on top of "back"
    Target(high->GetNode(), "overlay", {120, 0, 80, 50});
    auto* clip = MakeRect(low->GetNode(), {0, 0}, {0, 0}, {0, 0}, {0, 80}, {20, 20}, "clip");
    clip->GetNode()->AddComponent<Gui::RectMask2D>();
    // Its corner lies at 80 - 80 = 0 on the canvas, so it would cover 200 by 100 there. The clip
    // lets through only x from 0 to 20 and y from 80 to 100: {10, 90} hits it, while {40, 90}
    // falls through to "back".
    Target(clip->GetNode(), "clipped", {0, -80, 200, 100});  // extends far beyond its clip
    auto* blocked = Target(low->GetNode(), "blocked", {180, 80, 20, 20});
    blocked->GetNode()->AddComponent<Gui::CanvasGroup>()->BlocksRaycasts(false);
    auto* glass = Target(low->GetNode(), "glass", {0, 0, 30, 30});
    glass->RaycastTarget(false);

    // Pairs of points separate the rules. {130, 20} meets the overlay of the higher canvas, {130,
    // 70} lies above its top edge at 50 and meets "front". {190, 90} has only the blocked image
    // under it, hence "none", and {10, 10} goes through the glass, which is no raycast target, to
    // "back".
    struct {
        Vector2 at;
        const char* top;
    } cases[] = {
        {{10, 50}, "back"},    {{60, 50}, "front"}, {{130, 20}, "overlay"}, {{130, 70}, "front"},
        {{10, 90}, "clipped"}, {{40, 90}, "back"},  {{190, 90}, "none"},    {{10, 10}, "back"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Top(c.at), c.top) << c.at.ToString();
    // 10 against the overlay's 5 turns the order of the two canvases round.
    low->SortingOrder(10);  // now above the overlay
    EXPECT_EQ(Top({130, 20}), "front");
    low->GetNode()->SetActive(false);
    EXPECT_EQ(Top({130, 20}), "overlay");
}

TEST_F(EventSystemTest, ClickIsDownThenUpOverTheSameTarget) {
    auto* canvas = Canvas(0);
    Target(canvas->GetNode(), "a", {0, 0, 100, 100});
    Target(canvas->GetNode(), "b", {100, 0, 100, 100});
    backend->MouseMove({50, 50});
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:enter"}));
    backend->MouseDown({50, 50});
    Frames(1);
    // Two pixels off the press position but still over "a", which is enough for a click.
    backend->MouseUp({52, 50});
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:down", "a:up", "a:click"}));

    // Released over another target: no click; the pointer leaves "a" and enters "b".
    backend->MouseDown({50, 50});
    Frames(1);
    backend->MouseUp({150, 50});
    Frames(1);
    // The node that was pressed gets the up event even though the pointer is over "b" by then;
    // exit and enter follow after it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:down", "a:up", "a:exit", "b:enter"}));
    // Goes to "b" because the pointer was left there; the scroll itself carries no position.
    backend->Scroll({0, 3});
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:scroll3"}));
}

TEST_F(EventSystemTest, DragBeginsAfterTheThresholdAndReportsEachDelta) {
    auto* canvas = Canvas(0);
    Target(canvas->GetNode(), "d", {0, 0, 200, 100});
    // The press is at x = 50. The move to 55 is 5 pixels, too few to start; 62 is 12 pixels away
    // and starts the drag. The delta counts from the previous position, so begin reports 62 - 55 =
    // 7 and not 12. The last move gives 67 - 62 = 5 and 53 - 50 = 3. The release is still over the
    // same node, so a click comes as well, before the end of the drag.
    system->PixelDragThreshold(10);
    backend->MouseDown({50, 50});
    Frames(1);
    backend->MouseMove({55, 50});  // under the threshold
    Frames(1);
    backend->MouseMove({62, 50});
    Frames(1);
    backend->MouseMove({67, 53});
    Frames(1);
    backend->MouseUp({67, 53});
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"d:enter", "d:down", "d:begin(7,0)", "d:drag(7,0)",
                                                "d:drag(5,3)", "d:up", "d:click", "d:end"}));
}

TEST_F(EventSystemTest, TouchesDriveTheSameEventsPerFinger) {
    auto* canvas = Canvas(0);
    Target(canvas->GetNode(), "t", {0, 0, 100, 100});
    backend->TouchDown(1, {20, 20});
    Frames(1);
    backend->TouchMove(1, {40, 20});
    Frames(1);
    backend->TouchUp(1, {40, 20});
    Frames(1);
    // A finger has no hover: enter comes together with down, and exit follows the release though
    // the finger never left the node. The one move of 20 pixels is enough to start a drag under
    // the default threshold.
    EXPECT_EQ(Take(), (std::vector<std::string>{"t:enter", "t:down", "t:begin(20,0)", "t:drag(20,0)", "t:up",
                                                "t:click", "t:end", "t:exit"}));
}

class ButtonTest : public EventSystemTest {};

TEST_F(ButtonTest, TintFollowsTheStateAndClickRaisesTheEvent) {
    auto* canvas = Canvas(0);
    auto* image = Target(canvas->GetNode(), "button", {0, 0, 100, 100}, false);
    auto* button = image->GetNode()->AddComponent<Gui::Button>();
    Gui::ColorBlock colors;
    colors.highlightedColor = Color(1, 0, 0, 1);
    colors.pressedColor = Color(0, 1, 0, 1);
    colors.selectedColor = Color(0, 0, 1, 1);
    // Without a fade the new tint is complete in the frame of the event, so one frame is enough
    // before each check.
    colors.fadeDuration = 0;
    button->Colors(colors);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    EXPECT_EQ(button->TargetGraphic(), image);

    backend->MouseMove({50, 50});
    Frames(1);
    EXPECT_EQ(image->TintColor(), Color(1, 0, 0, 1));
    backend->MouseDown({50, 50});
    Frames(1);
    EXPECT_EQ(image->TintColor(), Color(0, 1, 0, 1));
    // Reads the rendered result too, to show that the tint reaches the screen and not just the
    // field.
    EXPECT_EQ(PixelAt(50, 50), Engine::Color32(0, 255, 0, 255));
    backend->MouseUp({50, 50});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The pointer still rests on the button, so the selected colour takes precedence over the
    // highlighted one.
    EXPECT_EQ(image->TintColor(), Color(0, 0, 1, 1)) << "selected after the click";
    EXPECT_EQ(system->SelectedNode(), image->GetNode());

    // Under a group that is not interactable: disabled tint, no click.
    image->GetNode()->AddComponent<Gui::CanvasGroup>()->Interactable(false);
    Frames(1);
    EXPECT_EQ(image->TintColor(), colors.disabledColor);
    backend->MouseDown({50, 50});
    backend->MouseUp({50, 50});
    // Two frames leave room for both queued events to be handled before the counter is read.
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TintFadesOverTheFadeDuration) {
    auto* canvas = Canvas(0);
    auto* image = Target(canvas->GetNode(), "button", {0, 0, 100, 100}, false);
    auto* button = image->GetNode()->AddComponent<Gui::Button>();
    Gui::ColorBlock colors;
    colors.highlightedColor = Color(0, 0, 0, 1);
    colors.fadeDuration = 0.1f;  // five frames of 0.02 s
    button->Colors(colors);
    backend->MouseMove({50, 50});
    Frames(3);  // the event frame, then two frames of fading
    // The bounds are wide on purpose: they ask only that the fade has begun and is not yet over.
    EXPECT_GT(image->TintColor().r, 0.05f);
    EXPECT_LT(image->TintColor().r, 0.95f);
    // Together with the two fading frames above this makes seven, more than the five the fade
    // needs, so the colour must now be exact.
    Frames(5);
    EXPECT_EQ(image->TintColor(), colors.highlightedColor);
}

TEST_F(ButtonTest, CopiesTintTheirOwnGraphic) {
    auto* canvas = Canvas(0);
    auto* image = Target(canvas->GetNode(), "button", {0, 0, 100, 100}, false);
    image->GetNode()->AddComponent<Gui::Button>();
    auto* copy = Engine::Node::Instantiate(*image->GetNode(), canvas->GetNode());
    // If the copy kept the original's image as its target, hovering over the copy would tint the
    // original.
    EXPECT_EQ(copy->GetComponent<Gui::Button>()->TargetGraphic(), copy->GetComponent<Gui::Image>());
}

}  // namespace
