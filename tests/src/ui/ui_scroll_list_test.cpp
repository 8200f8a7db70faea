// The list bound to a real scroll view on a drawn canvas: sizes, scrolling both ways and recovery
// when the item count shrinks under a scrolled view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object.hpp"
#include "gui/default_controls.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/image.hpp"
#include "gui/scrollbar.hpp"
#include "gui_test_util.hpp"
#include "ui/ui_scroll_list.hpp"

namespace {

using Core::UI::UIScrollList;
using Engine::Node;
using Engine::Vector2;

// Rows stretched along the content's top edge, lit so the screenshot shows them.
class RowProvider : public Core::INodeProvider {
  public:
    Node* Load(const std::string& path) override {
        Node* node = Node::Create(path);
        auto* rect = Gui::EnsureRectTransform(node);
        rect->AnchorMin({0, 1});
        rect->AnchorMax({1, 1});
        rect->SizeDelta({0, 20});
        node->AddComponent<Gui::Image>()->Color({0.9f, 0.9f, 0.9f, 1});
        ++made;
        return node;
    }
    void UnLoad(Node* node) override { Engine::Object::Destroy(node); }
    int made = 0;
};

class UIScrollListTest : public GuiTest::GuiFixture {
  protected:
    void SetUp() override {
        width = 200;
        height = 200;
        GuiFixture::SetUp();
        auto* events = Node::Create("EventSystem");
        events->AddComponent<Gui::EventSystem>();
        events->AddComponent<Gui::StandaloneInputModule>();
        Gui::Canvas* canvas = MakeCanvas();
        canvas->GetNode()->AddComponent<Gui::GraphicRaycaster>();
        Node* view = Gui::DefaultControls::CreateScrollView({});
        auto* rect = view->GetComponent<Gui::RectTransform>();
        rect->SetParent(canvas->GetNode(), false);
        rect->SizeDelta({200, 200});
        scroll = view->GetComponent<Gui::ScrollRect>();
        list = view->AddComponent<UIScrollList>();
        list->itemPath = "Row";
        list->stretchItem = true;
        list->Initial();
        provider = std::make_shared<RowProvider>();
        list->SetProvider(provider);
        // Full-width rows, as a list of stretched rows measures them.
        list->SizeHandler([this](int, Node*) { return Vector2{list->List()->ViewportSize().x, 20}; });
    }
    Gui::RectTransform* Content() const { return scroll->Content(); }

    Gui::ScrollRect* scroll = nullptr;
    UIScrollList* list = nullptr;
    std::shared_ptr<RowProvider> provider;
};

TEST_F(UIScrollListTest, TheContentTakesTheListsSizeAndFollowsScrollRequests) {
    list->NumItems(1000);
    Frames(2);
    Vector2 viewport = list->List()->ViewportSize();
    EXPECT_GT(viewport.y, 150);
    EXPECT_EQ(Content()->GetRect().height, 20000);
    EXPECT_LE(list->List()->RenderCount(), int(viewport.y / 20) + 1);

    list->ScrollToItem(500, false);
    Frames(2);
    EXPECT_NEAR(Content()->AnchoredPosition().y, 500 * 20, 1e-3);
    EXPECT_NE(list->List()->GetItemNode(500), nullptr);
    EXPECT_EQ(list->List()->GetItemNode(0), nullptr);

    list->ScrollToRate(1);
    Frames(2);
    EXPECT_NEAR(Content()->AnchoredPosition().y, 20000 - viewport.y, 1e-2);
    EXPECT_FLOAT_EQ(list->ScrollRate(), 1);
    EXPECT_NE(list->List()->GetItemNode(999), nullptr);
    EXPECT_LE(provider->made, int(viewport.y / 20) + 3);
}

TEST_F(UIScrollListTest, ACountAndAScrollToTheEndInOneFrameStayAtTheEnd) {
    // Laid out and scrolled in the same update: the content must not be left with its old size,
    // which the scroll view's elastic bounds would pull back.
    list->NumItems(1000);
    list->ScrollToItem(999, false);
    Frames(30);
    float end = 20000 - list->List()->ViewportSize().y;
    EXPECT_NEAR(Content()->AnchoredPosition().y, end, 1e-2);
    EXPECT_NEAR(list->List()->ContainerPosition().y, end, 1e-2);
    EXPECT_NE(list->List()->GetItemNode(999), nullptr);
}

TEST_F(UIScrollListTest, TheWheelMovesTheListThroughTheScrollView) {
    list->NumItems(1000);
    Frames(2);
    backend->MouseMove({100, 100});
    Frames(1);
    scroll->ScrollSensitivity(20);
    backend->Scroll({0, -5});
    Frames(20);
    float y = Content()->AnchoredPosition().y;
    EXPECT_GT(y, 20);
    EXPECT_NEAR(list->List()->ContainerPosition().y, y, 1e-3);
    EXPECT_EQ(list->List()->GetItemNode(0), nullptr);
}

TEST_F(UIScrollListTest, ShrinkingWhileScrolledToTheEndSpringsBackToTheRowsLeft) {
    list->NumItems(1000);
    Frames(2);
    list->ScrollToItem(999, false);
    Frames(2);
    ASSERT_NE(list->List()->GetItemNode(999), nullptr);
    list->NumItems(3);
    Frames(90);  // the scroll view's elastic spring brings the content back
    EXPECT_NEAR(Content()->AnchoredPosition().y, 0, 0.5);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(list->List()->GetItemNode(i), nullptr) << "row " << i;
    EXPECT_EQ(list->List()->RenderCount(), 3);
    // The rows are drawn: the top-left of the view shows the first row's colour.
    EXPECT_GT(PixelAt(50, 190).r, 200);
}

TEST_F(UIScrollListTest, DestroyingTheComponentDestroysItsRows) {
    list->NumItems(50);
    Frames(2);
    ASSERT_GT(Content()->GetNode()->ChildCount(), 0u);
    Engine::Object::Destroy(list);
    Frames(1);
    EXPECT_EQ(Content()->GetNode()->ChildCount(), 0u);
}

}  // namespace
