// The three row templates the console's lists instantiate.
#include <gtest/gtest.h>

#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "console_view_fixture.hpp"
#include "gui/image.hpp"
#include "gui/text.hpp"
#include "support/runtime_fixture.hpp"

namespace {

using Core::Log::ConsoleWidgetCreator;
using Core::Log::WidgetProvider;
using Engine::Node;
using Engine::Vector2;

class WidgetProviderTest : public ConsoleTest::ConsoleViewFixture {};

TEST_F(WidgetProviderTest, BuildsEachTemplateByPathAndNothingElse) {
    WidgetProvider provider;
    // An unknown or empty path yields null and does not throw.
    EXPECT_EQ(provider.Load("Other"), nullptr);
    EXPECT_EQ(provider.Load(""), nullptr);

    Node* log = provider.Load("LogItem");
    ASSERT_NE(log, nullptr);
    for (const char* child : {"Text", "IconImage", "CountImage", "CopyButton"})
        EXPECT_NE(log->FindChild(child), nullptr) << child;
    auto* rect = log->GetComponent<Gui::RectTransform>();
    // Anchors from (0, 1) to (1, 1) pin the row to the top edge and stretch it across its parent's
    // width.
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(rect->AnchorMax(), (Vector2{1, 1}));
    auto* badge = log->FindChild("CountImage")->GetComponent<Gui::Image>();
    // This compares sprite objects, not names, so asking for the same sprite again has to return
    // the same object.
    EXPECT_EQ(badge->GetSprite(), ConsoleWidgetCreator::LoadSprite("BackgroundSliced2"));
    EXPECT_EQ(badge->Color(), ConsoleWidgetCreator::ToggleColor);
    EXPECT_EQ(log->FindChild("CopyButton/Text")->GetComponent<Gui::Text>()->GetText(), "Copy Log");

    Node* suggest = provider.Load("SuggestItem");
    ASSERT_NE(suggest, nullptr);
    // With the right anchor at x = 0 a suggestion does not stretch with the list as a log row
    // does.
    EXPECT_EQ(suggest->GetComponent<Gui::RectTransform>()->AnchorMax(), (Vector2{0, 1}));
    EXPECT_EQ(suggest->GetComponent<Gui::Image>()->Color(), ConsoleWidgetCreator::SuggestColor);
    EXPECT_EQ(suggest->FindChild("Text")->GetComponent<Gui::Text>()->GetFontStyle(), Gui::FontStyle::Bold);

    Node* info = provider.Load("InfoItem");
    ASSERT_NE(info, nullptr);
    for (const char* child : {"Button", "Text", "CopyButton"})
        EXPECT_NE(info->FindChild(child), nullptr) << child;
    EXPECT_EQ(info->FindChild("CopyButton/Text")->GetComponent<Gui::Text>()->GetText(), "Copy Text");
    // The button's lower edge lies 36 units below its anchor.
    EXPECT_NEAR(info->FindChild("Button")->GetComponent<Gui::RectTransform>()->OffsetMin().y, -36, 1e-3);

    // The handle outlives the node and shows after UnLoad() that the row was destroyed and not
    // just detached.
    Engine::Handle<Node> handle(log);
    provider.UnLoad(log);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST_F(WidgetProviderTest, EveryConsoleSpriteIsThere) {
    for (const char* name : {"BackgroundSliced", "BackgroundSliced2", "IconClear", "IconCollapse", "IconHide",
                             "IconSave", "IconDevice", "IconUser", "IconDebug", "IconInfo", "IconWarn",
                             "IconError", "IconFatal", "IconSystem", "IconSearch", "IconResize"})
        EXPECT_NE(ConsoleWidgetCreator::LoadSprite(name), nullptr) << name;
    // A missing sprite gives null, which the widgets can draw as a plain rectangle.
    EXPECT_EQ(ConsoleWidgetCreator::LoadSprite("IconMissing"), nullptr);
    // A sliced image needs a border; with none, its corners would stretch along with the middle.
    EXPECT_GT(ConsoleWidgetCreator::LoadSprite("BackgroundSliced")->Border().x, 0);
    EXPECT_EQ(ConsoleWidgetCreator::Res().background, ConsoleWidgetCreator::LoadSprite("BackgroundSliced"));
    EXPECT_EQ(ConsoleWidgetCreator::Res().knob, nullptr);
}

// Runs two runtimes one after the other, the first without the sprites. Null results from the
// first must not be remembered, or the second would get no sprites although its resources have
// them.
TEST(ConsoleSpritesTest, ARuntimeWithoutTheSpritesGetsPlainRectanglesAndALaterOneGetsThemAgain) {
    TestSupport::TempDir empty;
    {
        // The inner block ends this runtime before the next one is created. The temporary
        // directory is declared outside it because both runtimes use it.
        Engine::Runtime runtime(TestSupport::TestRuntimeOptions(empty));
        EXPECT_EQ(ConsoleWidgetCreator::LoadSprite("IconClear"), nullptr);
        // The shared resource set is read here as well, so that a set kept from this runtime would
        // make the last check fail.
        EXPECT_EQ(ConsoleWidgetCreator::Res().background, nullptr);
    }
    Engine::RuntimeOptions options = TestSupport::TestRuntimeOptions(empty);
    options.resourcesDir = KESTRUNE_SOURCE_RESOURCES;
    Engine::Runtime runtime(std::move(options));
    EXPECT_NE(ConsoleWidgetCreator::LoadSprite("IconClear"), nullptr);
    EXPECT_NE(ConsoleWidgetCreator::Res().background, nullptr);
}

}  // namespace
