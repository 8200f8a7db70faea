/*
 * Builds a small kit from JSON, turns it into live UI objects and drives them with simulated
 * mouse, keyboard and frames. The fixture compiles the kit, registers it with a loader that serves
 * its atlas, creates Main and puts it under the root; its tests then work on Main's children.
 * Input, text layout and tweens advance with Frames, so the tests call it before looking at their
 * effects. Packages and settings are static state shared between tests, hence the cleanup at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/callback_label.hpp"
#include "gui/input_field.hpp"
#include "gui_test_util.hpp"
#include "support/log_capture.hpp"
#include "uipkg/tween.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "uipkg/ui_widgets.hpp"
#include "uipkg_test_util.hpp"

using namespace UIPkg;

namespace {

// The kit: a 200 x 100 design screen (the fixture's screen size, so design units are pixels).
const char* kKit = R"({
  "images": [{"file": "frame.png", "border": [4, 4, 4, 4]}],
  "components": [
    {"name": "Row", "width": 200, "height": 20, "children": [
      {"type": "text", "name": "label", "width": 200, "height": 20, "text": "row"}
    ]},
    {"name": "Main", "width": 200, "height": 100,
     "controllers": [{"name": "mode", "pages": ["plain", "fancy"]}],
     "children": [
      {"type": "image", "name": "red", "x": 10, "y": 10, "width": 20, "height": 20, "image": "red.png"},
      {"type": "button", "name": "ok", "x": 40, "y": 10, "width": 60, "height": 20, "image": "frame.png",
       "sliced": true, "text": "OK"},
      {"type": "text", "name": "status", "x": 110, "y": 10, "width": 80, "height": 20, "text": "idle",
       "overflow": "ellipsis", "minFontSize": 10},
      {"type": "input", "name": "name", "x": 10, "y": 40, "width": 80, "height": 20, "placeholder": "Name"},
      {"type": "graph", "name": "corner", "x": 180, "y": 80, "width": 20, "height": 20, "color": "#0000FF",
       "relations": ["right", "bottom"]},
      {"type": "graph", "name": "fancy", "x": 100, "y": 40, "width": 10, "height": 10, "color": "#FFFF00",
       "visibleOn": {"controller": "mode", "pages": ["fancy"]}},
      {"type": "list", "name": "rows", "x": 120, "y": 40, "width": 60, "height": 40, "item": "Row",
       "itemSize": 20, "numItems": 10000},
      {"type": "loader", "name": "pic", "x": 10, "y": 70, "width": 20, "height": 20}
    ]},
    {"name": "Sign", "width": 10, "height": 10, "children": [
      {"type": "graph", "name": "cross", "width": 10, "height": 10, "color": "#FF00FF"}
    ]}
  ]
})";

class UIObjectsTest : public GuiTest::GuiFixture {
  protected:
    // The order matters: the base class sets up first, the design size is fixed before objects are
    // made, and the package has to be registered before CreateObject can find Main. A failed
    // assertion here makes GoogleTest skip the test body, so the tests use main without checking
    // it.
    void SetUp() override {
        GuiFixture::SetUp();
        UIConfig::designWidth = 200;
        UIConfig::designHeight = 100;
        compiled = CompilePackageSource(UIPkgTest::WriteKit(dir.Path(), kKit));
        server = std::make_unique<UIPkgTest::AtlasServer>(compiled);
        UIPackage::AddPackage(compiled.description, "Kit", server->Loader());
        main = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Kit", "Main"));
        ASSERT_NE(main, nullptr);
        UIRoot::Inst()->AddChild(main);
    }
    void TearDown() override {
        // Packages and the error sign would otherwise carry over into the next test. They are
        // cleared before the base class tears down what it set up.
        UIPackage::RemoveAllPackages();
        UIConfig::loaderErrorSign.clear();
        GuiFixture::TearDown();
    }
    // A click at design point (x, y): the screen's y runs upwards.
    void Click(float x, float y) {
        // On the screen 100 high, design y 20 becomes screen y 80. Press and release at the same
        // point make the click, and the frame that follows lets it be handled.
        backend->MouseDown({x, height - y});
        backend->MouseUp({x, height - y});
        Frames(1);
    }
    // Gives null when Main has no child of that name, and also when the child is of another type
    // than T.
    template <typename T>
    T* Child(const char* name) {
        return dynamic_cast<T*>(main->GetChild(name));
    }

    // Members are destroyed in reverse order, so the compiled package outlives the server made
    // from it.
    CompiledPackage compiled;
    std::unique_ptr<UIPkgTest::AtlasServer> server;
    UIComponent* main = nullptr;
};

TEST_F(UIObjectsTest, BuildsTheTreeWithNamesPositionsAndAtlasSprites) {
    EXPECT_EQ(main->NumChildren(), 8);
    auto* red = Child<UIImage>("red");
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->X(), 10);
    EXPECT_FLOAT_EQ(red->Y(), 10);
    EXPECT_FLOAT_EQ(red->Width(), 20);
    EXPECT_EQ(main->GetChild("nothing"), nullptr);
    EXPECT_EQ(UIPackage::CreateObject("Kit", "NoSuchComponent"), nullptr);
    EXPECT_EQ(UIPackage::CreateObject("NoSuchPackage", "Main"), nullptr);
    Draw();
    // The red image from the atlas at (10..30, 10..30) design = screen y 70..90.
    auto c = PixelAt(20, 80);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    // The blue graph anchored at the bottom-right corner.
    EXPECT_EQ(PixelAt(190, 5).b, 255);
    // The atlas was asked for once.
    EXPECT_EQ(*server->calls, 1);
}

TEST_F(UIObjectsTest, ClickingTheButtonAndTypingIntoTheInput) {
    auto* ok = Child<UIButton>("ok");
    auto* status = main->GetChild("status");
    int clicks = 0;
    ok->onClick.Add([&](std::shared_ptr<EventContext> context) {
        ++clicks;
        EXPECT_EQ(context->Sender(), ok);
        status->Text("clicked");
    });
    Frames(1);
    // The middle of the button, which spans x 40 to 100 and y 10 to 30.
    Click(70, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(status->Text(), "clicked");
    Click(5, 95);  // nowhere
    EXPECT_EQ(clicks, 1);
    // The status label ends a text too long for it with an ellipsis.
    Gui::Text* label = Child<UIText>("status")->GetLabel();
    EXPECT_EQ(label->Overflow(), Gui::TextOverflow::Ellipsis);
    EXPECT_EQ(label->MinFontSize(), 10);
    status->Text("clicked, and a status far too long for its eighty units");
    // The label's new layout is read only after a frame has passed.
    Frames(1);
    ASSERT_FALSE(label->CurrentLayout().lines.empty());
    EXPECT_EQ(label->CurrentLayout().lines.back().glyphs.back().ch.c, U'\u2026');

    auto* input = Child<UITextInput>("name");
    int changes = 0;
    input->onChanged.Add([&](std::shared_ptr<EventContext>) { ++changes; });
    // The click gives the input the focus, so that the typed text goes to it.
    Click(50, 50);
    backend->TypeText("Ada");
    Frames(1);
    EXPECT_EQ(input->Text(), "Ada");
    EXPECT_GE(changes, 1);

    // A single line: longer text scrolls in the 80-wide input, the caret stays in it.
    backend->TypeText(" typed into the single-line input field to see if it scrolls");
    Frames(1);
    Gui::InputField* field = input->GetField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->TextComponent()->CurrentLayout().lines.size(), 1u);
    EXPECT_GT(field->TextComponent()->HorizontalScroll(), 0);
    Engine::Rect caret = field->CaretRect();
    // The input spans x 10 to 90, and the caret has to stay between these edges however long the
    // text gets.
    EXPECT_GE(caret.x, 10);
    EXPECT_LE(caret.XMax(), 90);
}

TEST_F(UIObjectsTest, RootTouchSwitchStopsPointerInput) {
    auto* ok = Child<UIButton>("ok");
    int clicks = 0;
    ok->onClick.Add([&](std::shared_ptr<EventContext>) { ++clicks; });
    std::vector<bool> seen;
    std::string label;  // what a failing Lua handler's error line would name
    UIRoot::Inst()->onTouchableChanged.Add([&](bool on) {
        seen.push_back(on);
        // The label names the callback running at the moment, so it has to be copied inside the
        // handler and compared later.
        label = Engine::CallbackLabel::Current();
    });
    Frames(1);
    UIRoot::SetTouchable(false);
    Click(70, 20);
    EXPECT_EQ(clicks, 0);
    UIRoot::SetTouchable(true);
    Click(70, 20);
    EXPECT_EQ(clicks, 1);
    // One event for each switch, in the order they were made.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(label, "onTouchableChanged UIRoot");
}

TEST_F(UIObjectsTest, RelationsFollowTheParentsSize) {
    auto* corner = main->GetChild("corner");
    // The corner starts at (180, 80) in a parent of 200 x 100. The parent grows by 100 each way
    // and the object moves by the same amount, to (280, 180).
    main->SetSize(300, 200);
    EXPECT_FLOAT_EQ(corner->X(), 280);
    EXPECT_FLOAT_EQ(corner->Y(), 180);
    // A write keeps the relation: the object still follows the parent's right and bottom edges.
    corner->SetPosition(250, 150);
    // The parent grows by another 100 each way, so the position just written moves from (250, 150)
    // to (350, 250). The distance to the edges is counted from the last write, not from the kit's
    // layout.
    main->SetSize(400, 300);
    EXPECT_FLOAT_EQ(corner->X(), 350);
    EXPECT_FLOAT_EQ(corner->Y(), 250);
    EXPECT_FLOAT_EQ(main->GetChild("red")->X(), 10);
    // Moving an object between parents keeps its design position.
    auto* red = main->GetChild("red");
    red->X(15);
    UIRoot::Inst()->AddChild(red);
    EXPECT_EQ(red->Parent(), UIRoot::Inst());
    EXPECT_FLOAT_EQ(red->X(), 15);
    EXPECT_EQ(main->GetChild("red"), nullptr);
}

TEST_F(UIObjectsTest, ControllerPagesShowTheirChildren) {
    Controller* mode = main->GetController("mode");
    ASSERT_NE(mode, nullptr);
    auto* fancy = main->GetChild("fancy");
    // The kit selects no page, so the controller starts on the first one, "plain", where this
    // child is hidden.
    EXPECT_FALSE(fancy->GetNode()->ActiveSelf());
    int changes = 0;
    std::string label;
    mode->onChanged.Add([&] {
        ++changes;
        label = Engine::CallbackLabel::Current();
    });
    mode->SelectedPage("fancy");
    EXPECT_EQ(mode->SelectedIndex(), 1);
    EXPECT_TRUE(fancy->GetNode()->ActiveSelf());
    // An index without a page is ignored and raises no event, which is why the count below stays
    // at 1.
    mode->SelectedIndex(7);  // no such page
    EXPECT_EQ(mode->SelectedIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(label, "onChanged of controller mode");
}

TEST_F(UIObjectsTest, AVirtualListMakesOnlyTheRowsInView) {
    auto* list = Child<UIList>("rows");
    std::vector<int> rendered;
    list->ItemRenderer([&](int index, UIObject* row) {
        rendered.push_back(index);
        dynamic_cast<UIComponent*>(row)->GetChild("label")->Text("row " + std::to_string(index));
    });
    EXPECT_EQ(list->NumItems(), 10000);
    EXPECT_EQ(list->NumChildren(), 3);  // 40 units of 20-unit rows: two, and the one entering
    EXPECT_FLOAT_EQ(list->ContentHeight(), 200000);
    // The offset is 100,005 units, which at 20 units a row is 5 units into row 5000. Child 0 then
    // stands for item 5000: child positions count just the rows that exist.
    list->ScrollPosition(5000 * 20 + 5);
    EXPECT_EQ(list->ChildIndexToItemIndex(0), 5000);
    auto* first = dynamic_cast<UIComponent*>(list->GetChildAt(0));
    EXPECT_EQ(first->GetChild("label")->Text(), "row 5000");
    EXPECT_LE(list->NumChildren(), 3);
    // The furthest offset is the content height less the view, 200,000 - 40 = 199,960.
    list->ScrollPosition(1e9f);  // clamped to the end
    EXPECT_EQ(list->ChildIndexToItemIndex(list->NumChildren() - 1), 9999);
    list->NumItems(1);
    EXPECT_EQ(list->NumChildren(), 1);
}

TEST_F(UIObjectsTest, AnItemProviderGivesRowsOfTheirOwnComponent) {
    auto* list = Child<UIList>("rows");
    // Odd rows name "Sign"; even rows name no component and fall back to the list's own item,
    // "Row".
    list->ItemProvider([](int index) { return index % 2 ? std::string("Sign") : std::string(); });
    // Jumping from row 0 to row 100 and back to row 2 makes rows leave the view and others enter
    // it. Whichever row object is shown must be of the component its index asks for.
    for (int at : {0, 2000, 40}) {
        list->ScrollPosition(static_cast<float>(at));
        for (int i = 0; i < list->NumChildren(); ++i) {
            UIObject* row = list->GetChildAt(i);
            const int index = list->ItemIndexOf(row);
            ASSERT_GE(index, 0);
            EXPECT_EQ(row->GetName(), index % 2 ? "Sign" : "Row") << "row " << index;
        }
    }
}

TEST_F(UIObjectsTest, TweensReachTheirEndAndCallTheCompletion) {
    auto* red = main->GetChild("red");
    int done = 0;
    red->TweenMove({50, 60}, 0.1f)->SetEase(EaseType::Linear)->OnComplete([&] { ++done; });
    red->TweenFade(0.5f, 0.1f);
    Frames(2);  // 0.04 s of 0.1
    // Linear easing puts x near 10 + 40 * 0.4 = 26 by now; the loose bounds avoid depending on the
    // exact frame in which the tween starts.
    EXPECT_GT(red->X(), 10);
    EXPECT_LT(red->X(), 50);
    EXPECT_EQ(done, 0);
    // Seven frames come to 0.14 s, past the end at 0.1 s. The values must stop exactly on the
    // target, and the completion must have run once.
    Frames(5);
    EXPECT_FLOAT_EQ(red->X(), 50);
    EXPECT_FLOAT_EQ(red->Y(), 60);
    EXPECT_FLOAT_EQ(red->Alpha(), 0.5f);
    EXPECT_EQ(done, 1);
    // A tween whose object went ends without its callback.
    auto* ok = main->GetChild("ok");
    ok->TweenScale({2, 2}, 0.1f)->OnComplete([&] { ++done; });
    ok->Dispose();
    // Ten frames are 0.2 s, twice the tween's length, so a completion still pending would have run
    // by then.
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweener::RunningCount(), 0);
}

TEST_F(UIObjectsTest, LoaderShowsPackageSpritesAndTheErrorSignOnFailure) {
    // Has to be set before the load that fails; TearDown clears it again.
    UIConfig::loaderErrorSign = "ui://Kit/Sign";
    auto* pic = Child<UILoader>("pic");
    pic->Url("ui://Kit/red.png");
    EXPECT_TRUE(pic->HasContent());
    EXPECT_FALSE(pic->ErrorSignShown());
    pic->Url("Assets/not/a/package/resource.png");  // the base class cannot load external sources
    EXPECT_FALSE(pic->HasContent());
    EXPECT_TRUE(pic->ErrorSignShown());
    Draw();
    auto c = PixelAt(15, 25);  // the magenta 10 x 10 sign at the loader's corner, design (10..20, 70..80)
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.b, 255);
}

TEST(UIPackageTextures, MissingAtlasWarnsOnceAndCustomTexturesGoToTheProcedures) {
    TestSupport::TempDir dir;
    // This test has no fixture, so it makes its own runtime. Being declared after the folder, the
    // runtime is destroyed before it, and the packages are removed on the last line while it still
    // exists.
    auto runtime = std::make_unique<Engine::Runtime>(TestSupport::TestRuntimeOptions(dir));
    const auto compiled = CompilePackageSource(UIPkgTest::WriteKit(dir.Path(), kKit));
    TestSupport::LogCapture log;
    UIPackage::AddPackage(compiled.description, "Blank", {});
    // Three objects use the same missing atlas, yet the log must hold a single warning: it is
    // given for the atlas, not for each object.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(UIPackage::CreateObject("Blank", "Main"), nullptr);
    EXPECT_EQ(log.CountContaining("atlas Kit_atlas0.png is missing"), 1u);
    auto* red = dynamic_cast<UIImage*>(
        dynamic_cast<UIComponent*>(UIPackage::CreateObject("Blank", "Main"))->GetChild("red"));
    EXPECT_EQ(red->Color().a, 0);  // drawn blank

    UIPkgTest::AtlasServer server(compiled);
    std::vector<Engine::Texture2D*> handed;
    auto procedure =
        Engine::Delegate<void(Engine::Texture2D*)>([&](Engine::Texture2D* t) { handed.push_back(t); });
    // The procedure list outlasts this test while the delegate refers to the local vector, so it
    // has to be removed before the test ends. Keeping it in a variable lets the same delegate be
    // passed to Remove.
    NTexture::CustomDestroyMethod().Add(procedure);
    auto pkg = UIPackage::AddPackage(compiled.description, "Served", server.Loader());
    // The existing package is returned and the new bytes go unread; as a description, "garbage"
    // would be refused for its missing header.
    EXPECT_EQ(UIPackage::AddPackage("garbage", "Served", {}), pkg);  // a name added before
    ASSERT_NE(pkg->GetSprite("red.png"), nullptr);
    UIPackage::RemovePackage("Served");
    ASSERT_EQ(handed.size(), 1u);
    // The procedure gets the very texture the server made, which the server's own list still
    // holds. The kit has one atlas, hence one texture.
    EXPECT_EQ(handed[0], (*server.textures)[0].get());
    NTexture::CustomDestroyMethod().Remove(procedure);
    UIPackage::RemoveAllPackages();
}

}  // namespace
