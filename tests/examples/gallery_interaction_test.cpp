// The gallery's controls respond to the pointer and the keyboard as built (headless, injected input).
#include <gtest/gtest.h>

#include "gallery_scene.hpp"
#include "gui/input_field.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/text.hpp"
#include "support/runtime_fixture.hpp"
#include "window/headless_backend.hpp"

namespace {

using Engine::Vector2;
using GuiGallery::Region;

class GalleryTest : public TestSupport::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        backend = &Engine::HeadlessBackend::Install(*runtime, int(GuiGallery::kReferenceWidth),
                                                    int(GuiGallery::kReferenceHeight));
        gallery = GuiGallery::Build(GuiGallery::GallerySprites::Make())->FindChild("Gallery");
        ASSERT_NE(gallery, nullptr);
        Frames(2);
    }
    // The centre of a region in screen coordinates (y up).
    static Vector2 Centre(const Region& r) {
        return {r.x + r.w / 2, GuiGallery::kReferenceHeight - (r.y + r.h / 2)};
    }
    void Click(Vector2 at) {
        backend->MouseMove(at);
        Frames(1);
        backend->MouseDown(at);
        backend->MouseUp(at);
        Frames(1);
    }
    template <typename T>
    T* Find(const char* path) const {
        auto* node = gallery->FindChild(path);
        return node ? node->GetComponent<T>() : nullptr;
    }

    Engine::HeadlessBackend* backend = nullptr;
    Engine::Node* gallery = nullptr;
};

TEST_F(GalleryTest, ClickingTheButtonCountsOnItsStatusLine) {
    auto* status = Find<Gui::Text>("Clicks");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText(), "Not clicked yet");
    Click(Centre(GuiGallery::kButton));
    EXPECT_EQ(status->GetText(), "Clicked 1 time");
    Click(Centre(GuiGallery::kButton));
    EXPECT_EQ(status->GetText(), "Clicked 2 times");
    Click(Centre(GuiGallery::kInputText));  // elsewhere: no count
    EXPECT_EQ(status->GetText(), "Clicked 2 times");
}

TEST_F(GalleryTest, TheEmptyFieldTakesTypedTextAfterAClick) {
    auto* field = Find<Gui::InputField>("InputField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->GetText().empty());
    Click(Centre(GuiGallery::kInputPlaceholder));
    EXPECT_TRUE(field->IsFocused());
    backend->TypeText("héllo 你好");
    Frames(1);
    EXPECT_EQ(field->GetText(), "héllo 你好");
    EXPECT_FALSE(field->Placeholder()->Enabled());
}

TEST_F(GalleryTest, TheScrollViewMovesWithTheWheelInBothDirections) {
    auto* scroll = Find<Gui::ScrollRect>("Scroll View");
    ASSERT_NE(scroll, nullptr);
    // The content is larger than the view both ways; it starts at the top-left corner.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-3);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0, 1e-3);
    backend->MouseMove(Centre(GuiGallery::kScrollView));
    Frames(1);
    backend->Scroll({-1, -1});  // one notch each way (negative x moves the content left): a row
    Frames(30);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.95f);
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), 0.05f);
}

}  // namespace
