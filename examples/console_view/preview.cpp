/*
 * Fills the console view with generated log rows and device sections and keeps it running frame by
 * frame. The constructor makes the data, creates the view and gives its two lists size and render
 * callbacks, which look up the logs and sections by index. A component on a node of its own then
 * calls Preview::Update in each late update. The sections read engine and screen facts while they
 * are made, so the runtime and its backend must be in place before a Preview is constructed.
 */
#include "preview.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "console/ui/console_widget_creator.hpp"
#include "console/ui/widget_provider.hpp"
#include "engine/application.hpp"
#include "engine/object.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "gui/canvas.hpp"
#include "gui/drag_event_hook.hpp"

namespace ConsolePreview {

using Core::Log::ConsoleView;
using Core::Log::ConsoleWidgetCreator;
using Engine::Node;
using Engine::Vector2;

namespace {

// Indexed by the number of a Level, as are the icons and messages below, so all three tables must
// keep the enum's order and grow together with it.
constexpr std::array<const char*, 6> kLevelColours = {"#B4B4B4", "#FFFFFF", "#FFCA00",
                                                      "#FF5A4A", "#FF5AC8", "#1afa29"};
constexpr std::array<const char*, 6> kLevelIcons = {"IconDebug", "IconInfo",  "IconWarn",
                                                    "IconError", "IconFatal", "IconSystem"};
// Each message takes exactly one argument, the number MakeLogs passes. Doubled braces come out
// single, so with 100 the second message contains {"msgId":100,"ok":true}.
constexpr std::array<const char*, 6> kMessages = {
    "Bundle loaded:ui/main_panel.bundle ({} KB)",
    "Http Recv:true,Error:,Content:{{\"msgId\":{},\"ok\":true}}",
    "Texture atlas over budget: {} sprites in one page",
    "LuaScriptException: Scripts/Battle/Skill.lua:{}: attempt to index a nil value (field 'target')",
    "Out of memory while decoding scene {}",
    "Execute command success:log level {}",
};

// Calls a function once a frame after every update, as the console controller is driven.
class Driver : public Engine::Component {
  public:
    explicit Driver(Preview* preview_) : preview(preview_) {}
    Preview* preview;

  protected:
    void LateUpdate() override { preview->Update(); }
};

Gui::Text* Label(Node* row, const char* path) {
    Node* node = row ? row->FindChild(path) : nullptr;
    return node ? node->GetComponent<Gui::Text>() : nullptr;
}

void Show(Node* row, const char* path, bool visible) {
    if (Node* node = row->FindChild(path)) node->SetActive(visible);
}

}  // namespace

std::vector<SampleLog> MakeLogs(int count) {
    std::vector<SampleLog> logs;
    logs.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Mostly information, every level present: a repeating pattern of eleven lines.
        static constexpr std::array<int, 11> kPattern = {1, 0, 1, 1, 2, 1, 0, 3, 1, 5, 4};
        // Eleven rows hold five information lines, two debug lines and one of each other level.
        // Row 7 is an error, and row 11 starts the pattern again.
        auto level = static_cast<Level>(kPattern[i % kPattern.size()]);
        // Rows are 137 ms apart: row 500 falls at 68500 ms and is stamped 21:01:08,500. The hour
        // is fixed, so the times start over from row 26278. The product fits an int for the
        // million rows the command line allows.
        int ms = i * 137;
        std::string time =
            fmt::format("2026-12-24 21:{:02}:{:02},{:03}", (ms / 60000) % 60, (ms / 1000) % 60, ms % 1000);
        std::string message = fmt::format(fmt::runtime(kMessages[static_cast<int>(level)]), 100 + i % 900);
        logs.push_back({level, fmt::format("<color={}>{} {}</color>", kLevelColours[static_cast<int>(level)],
                                           time, message)});
    }
    return logs;
}

// Values are read once, here, so later screen changes do not reach the sections. The last three
// sections are fixed text, not queried. The flag closing each section says whether it is expanded.
std::vector<Section> MakeSections() {
    Engine::Rect safe = Engine::Screen::SafeArea();
    return {
        {"Application Information",
         {{"Product Name", Engine::Application::ProductName()},
          {"Version", Engine::Application::Version()},
          {"Target Frame Rate", std::to_string(Engine::Application::TargetFrameRate())}},
         true},
        {"Screen Information",
         {{"Resolution", fmt::format("{} x {}", Engine::Screen::Width(), Engine::Screen::Height())},
          {"Safe Area", fmt::format("({}, {}, {}, {})", safe.x, safe.y, safe.width, safe.height)},
          {"Orientation", Engine::ScreenOrientationName(Engine::Screen::Orientation())}},
         true},
        {"System Information", {{"Operating System", "Linux"}}, false},
        {"Graphics Information", {{"Renderer", "SDL2"}}, false},
        {"Input Information", {{"Touch Supported", "False"}}, false},
    };
}

// The logs and sections are filled before the body runs, so the callbacks have their data by the
// time the lists are given their counts.
Preview::Preview(int logCount, Page page) : logs(MakeLogs(logCount)), sections(MakeSections()) {
    view = std::make_unique<ConsoleView>();
    view->Initial();

    // Each list as its window sets it up: its own provider, stretched rows of one template.
    auto setUp = [this](Core::UI::UIScrollList* list, const char* path, auto size, auto render, int count) {
        list->SetProvider(std::make_shared<Core::Log::WidgetProvider>());
        list->stretchItem = true;
        list->itemPath = path;
        list->SizeHandler(Core::UI::ScrollList::SizeHandler::Bind(this, size));
        list->RenderHandler(Core::UI::ScrollList::RenderHandler::Bind(this, render));
        list->NumItems(count);
    };
    setUp(view->LogList(), "LogItem", &Preview::LogItemSize, &Preview::LogItemRender,
          static_cast<int>(logs.size()));
    view->LogList()->ScrollToItem(static_cast<int>(logs.size()) - 1, false);

    // Rows per level, indexed by Level. System rows are counted too but have no button, so eleven
    // rows label the five buttons 2, 5, 1, 1 and 1. The button array must follow the enum's order.
    std::array<int, 6> counts{};
    for (const SampleLog& log : logs)
        ++counts[static_cast<int>(log.level)];
    std::array<Gui::Button*, 5> levelButtons = {view->DebugButton(), view->InfoButton(), view->WarnButton(),
                                                view->ErrorButton(), view->FatalButton()};
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        if (Gui::Text* label = ConsoleView::LevelCountText(levelButtons[i]))
            label->SetText(std::to_string(counts[i]));
    }

    setUp(view->DeviceList(), "InfoItem", &Preview::InfoItemSize, &Preview::InfoItemRender,
          static_cast<int>(sections.size()));

    view->SuggestList()->GetNode()->SetActive(false);
    ShowPage(page);

    // The resize handle follows the pointer: screen pixels back to canvas units.
    auto* hook = view->ResizeButton()->GetNode()->AddComponent<Gui::DragEventHook>();
    // The scale factor is read at each drag event, so a changed canvas scale is picked up. At a
    // factor of 1.5, a delta.y of -30 calls ResizePanel with 20.
    hook->onDrag.Add([this](Gui::PointerEventData& data) {
        auto* canvas = view->CanvasNode()->GetComponent<Gui::Canvas>();
        view->ResizePanel(-data.delta.y / canvas->ScaleFactor());
    });
    view->CloseButton()->onClick.Add([] { Engine::Application::Quit(0); });
    // The device list's own active flag is the record of the current page, so there is no second
    // variable to keep in step with ShowPage.
    view->DeviceButton()->onClick.Add(
        [this] { ShowPage(view->DeviceList()->GetNode()->ActiveSelf() ? Page::Log : Page::Device); });

    Node* node = Node::Create("ConsolePreview");
    node->AddComponent<Driver>(this);
    driver = node;
}

// The node goes first because its component holds a plain pointer to this object and calls Update,
// which needs the view.
Preview::~Preview() {
    if (Node* node = driver.Get()) Engine::Object::Destroy(node);
    view->Dispose();
}

void Preview::ShowPage(Page page) {
    view->LogList()->GetNode()->SetActive(page == Page::Log);
    view->DeviceList()->GetNode()->SetActive(page == Page::Device);
    ConsoleView::SetColor(view->DeviceButton()->GetNode(), page == Page::Device
                                                               ? ConsoleWidgetCreator::ToggleColor
                                                               : ConsoleWidgetCreator::DarkColor);
}

void Preview::Update() {
    view->Update();
    ++elapseFrame;
    elapseTime += Engine::Time::UnscaledDeltaTime();
    // Averages over at least half a second of unscaled time: 30 frames in 0.5 s give 60. Clearing
    // both sums starts a fresh sample, and until the next one is full the label keeps its text.
    if (elapseTime >= 0.5f) {
        view->FPSText()->SetText(fmt::format("FPS:{}", std::nearbyint(elapseFrame / elapseTime)));
        elapseFrame = 0;
        elapseTime = 0;
    }
}

// Every log row is one toolbar high. The height is set before the rectangle is read, so the
// returned size has the new height with the row's current width.
Vector2 Preview::LogItemSize(int, Node* row) {
    auto* rect = Gui::FindRectTransform(row);
    rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, view->ToolbarHeight);
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}

void Preview::LogItemRender(int index, Node* row) {
    const SampleLog& log = logs[index];
    ConsoleView::SetColor(row,
                          index % 2 ? ConsoleWidgetCreator::ShowyColor : ConsoleWidgetCreator::DarkColor);
    if (Node* icon = row->FindChild("IconImage"))
        icon->GetComponent<Gui::Image>()->SetSprite(
            ConsoleWidgetCreator::LoadSprite(kLevelIcons[int(log.level)]));
    Show(row, "CopyButton", false);
    Show(row, "CountImage", false);
    if (Gui::Text* label = Label(row, "Text")) {
        label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
        label->Overflow(Gui::TextOverflow::Ellipsis);  // as the console's collapsed rows
        label->SetText(log.text);
    }
}

// A collapsed section is only as high as the toolbar. An expanded one adds its text's preferred
// height plus 40, so text 60 high adds 100.
Vector2 Preview::InfoItemSize(int index, Node* row) {
    auto* rect = Gui::FindRectTransform(row);
    float height = view->ToolbarHeight;
    const Section& section = sections[index];
    if (section.expanded) {
        Gui::Text* label = Label(row, "Text");
        std::string text;
        for (const auto& [key, value] : section.lines)
            text += fmt::format("{}:{}\n", key, value);
        // The label must hold the text before its preferred height is asked for, as the height
        // depends on it. InfoItemRender builds the same string; change both together, or the row's
        // height no longer fits what it shows.
        label->SetText(text);
        float width = view->DeviceList()->List()->ViewportSize().x - 10;
        height += label->GetPreferredHeight(width) + 40;
    }
    rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, height);
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}

void Preview::InfoItemRender(int index, Node* row) {
    const Section& section = sections[index];
    if (Gui::Text* title = Label(row, "Button/Text")) title->SetText(section.title);
    ConsoleView::SetColor(row->FindChild("Button"), section.expanded ? ConsoleWidgetCreator::ExpandedColor
                                                                     : ConsoleWidgetCreator::ShowyColor);
    // Visibility is set both ways, so a row that last drew an expanded section hides its text and
    // copy button for a collapsed one.
    Show(row, "Text", section.expanded);
    Show(row, "CopyButton", section.expanded);
    if (section.expanded) {
        std::string text;
        for (const auto& [key, value] : section.lines)
            text += fmt::format("{}:{}\n", key, value);
        Label(row, "Text")->SetText(text);
    }
}

}  // namespace ConsolePreview
