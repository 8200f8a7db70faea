/*
 * Builds the console's widget tree and refits it as sizes change. Initial makes the canvas, an
 * event system if none is current, the panel with its bars and lists, and the FPS text. Builders
 * store widgets in members that later builders and the layout passes read, so their order matters.
 * Update compares present sizes with remembered ones and adjusts what differs: panel height, one
 * or two toolbar rows, the level buttons, the suggestion list, the safe area and the count font.
 */
#include "console/ui/console_view.hpp"

#include <algorithm>

#include "console/ui/console_widget_creator.hpp"
#include "engine/object.hpp"
#include "gui/canvas.hpp"
#include "gui/canvas_scaler.hpp"
#include "gui/clip.hpp"
#include "gui/event_system.hpp"
#include "gui/graphic_raycaster.hpp"
#include "gui/layout_group.hpp"
#include "gui/scrollbar.hpp"

namespace Core::Log {

using Engine::Color;
using Engine::Node;
using Engine::Vector2;
using Gui::RectTransform;

namespace {

constexpr Color kPanelColor{56 / 255.0f, 56 / 255.0f, 56 / 255.0f, 200 / 255.0f};
constexpr Color kPlaceholderColor{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1};

Vector2 RectSize(const RectTransform* rect) {
    if (!rect) return {};
    Engine::Rect r = rect->GetRect();
    return {r.width, r.height};
}

bool SizeChanged(Vector2 a, Vector2 b) {
    Vector2 d = a - b;
    // Compares squared distance, so a shift below 0.00001 units counts as no change and does not
    // set off a new layout.
    return d.x * d.x + d.y * d.y >= 1e-10f;
}

RectTransform* RectOf(const Engine::Component* component) {
    return component ? Gui::FindRectTransform(component->GetNode()) : nullptr;
}

Node* NodeOf(const Engine::Component* component) {
    return component ? component->GetNode() : nullptr;
}

// Destroys a scrollbar and detaches it from its scroll view.
void DropScrollbar(Gui::ScrollRect* scroll, bool horizontal) {
    // The pointer must be read before the setter below clears it, or there would be nothing left
    // to destroy.
    Gui::Scrollbar* bar = horizontal ? scroll->HorizontalScrollbar() : scroll->VerticalScrollbar();
    if (horizontal)
        scroll->HorizontalScrollbar(nullptr);
    else
        scroll->VerticalScrollbar(nullptr);
    if (bar) Engine::Object::Destroy(bar->GetNode());
}

}  // namespace

ConsoleView::ConsoleView() {
    // The panel's lowest height as a share of the canvas height: on a canvas 1000 units tall the
    // panel stops shrinking at 400.
    MinRate = 0.4f;
    ToolbarHeight = 36;
}

ConsoleView::~ConsoleView() {
    Dispose();
}

// CreatePanel and CreateFPSText use rootRect without a null check, so CreateCanvas has to come
// first.
void ConsoleView::Initial() {
    CreateCanvas();
    TryCreateEventSystem();
    CreatePanel();
    CreateFPSText();
}

void ConsoleView::Dispose() {
    // eventSys is set only when this view created the event system, so one that belongs to the
    // host is left alone. Clearing the handles makes a second call, such as the destructor's after
    // an explicit Dispose, do nothing.
    if (Node* events = eventSys.Get()) Engine::Object::Destroy(events);
    eventSys = nullptr;
    if (Node* canvas = canvasNode.Get()) Engine::Object::Destroy(canvas);
    canvasNode = nullptr;
    canvasGroup = nullptr;
}

// ---- layout passes ----

void ConsoleView::Update() {
    RectTransform* panel = panelRect.Get();
    if (!panel) return;
    if (SizeChanged(RectSize(panel), panelSize)) {
        LimitPanelSize();
        // Read again because LimitPanelSize may just have changed the height. Remembering the old
        // value would make the next frame see a change that is already handled.
        Vector2 size = RectSize(panel);
        // A new width gets a fresh try at a single row; a change of height alone leaves the rows
        // as they are. If the search field then turns out too narrow, the test below splits the
        // row again.
        if (size.x != panelSize.x) RevertToolbarRect1Elements();
        panelSize = size;
        // Forces the suggestion list to be fitted again below, since its offset depends on the
        // panel's height as well as on its own content.
        tipContentSize = {};
    }

    Gui::InputField* search = searchInput.Get();
    // The parent test keeps the move from being repeated each frame once the search field sits in
    // the second row.
    if (search && RectSize(RectOf(search)).x < MIN_SEARCH_WIDTH &&
        NodeOf(search)->Parent() == NodeOf(toolbarRect1.Get()))
        AdjustToolbarRect2Elements();

    if (Gui::ScrollRect* strip = logLevelScroll.Get()) {
        Vector2 viewport = RectSize(strip->Viewport());
        if (viewport != logLevelViewportSize) {
            logLevelViewportSize = viewport;
            if (RectTransform* content = strip->Content()) {
                int buttons = static_cast<int>(NodeOf(content)->ChildCount());
                // The buttons share the viewport's width when it is large enough and otherwise
                // keep their minimum and scroll. At 60 units each, five buttons need 300: a
                // viewport of 400 gives content of 400, one of 200 still gives 300.
                content->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal,
                                                   std::max(viewport.x, buttons * LOG_MIN_WIDTH));
                content->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, viewport.y);
            }
        }
    }

    if (UI::UIScrollList* suggest = suggestList.Get()) {
        Gui::ScrollRect* scroll = suggest->scrollRect.Get();
        RectTransform* content = scroll ? scroll->Content() : nullptr;
        Vector2 contentSize = RectSize(content);
        if (content && contentSize != tipContentSize) {
            tipContentSize = contentSize;
            // The list is cut down from the top so that a short one rests on the bottom of the
            // area, next to the command input. With an area 300 high and content of 120 the top
            // offset is -180, leaving 120. Longer content gets offset 0 and fills the area.
            float d = RectSize(scrollRect.Get()).y;
            if (RectTransform* rect = RectOf(suggest))
                rect->OffsetMax(d > contentSize.y ? Vector2{0, -(d - contentSize.y)} : Vector2{0, 0});
        }
    }

    MatchNotchScreen();
    // Measuring opens the fonts: only a panel that is shown has its counts fitted.
    if (Node* panelNode = NodeOf(panel); panelNode && panelNode->ActiveInHierarchy()) FitLevelCounts();
}

float ConsoleView::CanvasHeight() const {
    Node* node = canvasNode.Get();
    auto* canvas = node ? node->GetComponent<Gui::Canvas>() : nullptr;
    // Without a canvas the reference height stands in, so callers still get a usable limit.
    return canvas ? canvas->Size().y : Resolution.y;
}

void ConsoleView::LimitPanelSize() {
    RectTransform* panel = panelRect.Get();
    if (!panel) return;
    // With MinRate at 0.4 and a canvas 1000 high, a panel of 1200 is cut to 1000 and one of 300
    // raised to 400. Heights in between stay untouched.
    float H = CanvasHeight();
    float h = RectSize(panel).y;
    if (h > H)
        panel->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, H);
    else if (h < H * MinRate)
        panel->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, H * MinRate);
}

// Grows or shrinks the panel by change, within the canvas height and the MinRate share of it, and
// returns the resulting height, or 0 without a panel. When less than RESIZE_SNAP is left to a
// limit, the panel jumps to that limit whatever the size of the change.
float ConsoleView::ResizePanel(float change) {
    RectTransform* panel = panelRect.Get();
    if (!panel) return 0;
    float H = CanvasHeight();
    float h = RectSize(panel).y;
    float applied = 0;
    if (change > 0) {
        float room = H - h;
        applied = room < RESIZE_SNAP ? room : std::min(change, room);
    } else if (change < 0) {
        // Room is negative here, hence max rather than min. With H at 1000, h at 500 and a change
        // of -200, room is -100, so the panel shrinks by 100 and stops at 400.
        float room = H * MinRate - h;
        applied = room > -RESIZE_SNAP ? room : std::max(change, room);
    }
    if (applied != 0) panel->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, h + applied);
    return h + applied;
}

void ConsoleView::AdjustToolbarRect2Elements() {
    Node* row2 = NodeOf(toolbarRect2.Get());
    if (!row2) return;
    // Used when the first row is too narrow. The search field and the three buttons after it move
    // down together; RevertToolbarRect1Elements must list the same four, or a widget would stay
    // behind in the hidden row.
    row2->SetActive(true);
    if (auto* element = searchElement.Get()) element->FlexibleWidth(6);
    for (Engine::Component* c : std::initializer_list<Engine::Component*>{
             searchInput.Get(), saveButton.Get(), deviceButton.Get(), userButton.Get()}) {
        if (RectTransform* rect = RectOf(c)) rect->SetParent(row2, false);
    }
    // The log area gives up a second row: at a toolbar height of 36 its top edge moves from 36 to
    // 72 below the panel's top.
    if (auto* area = scrollRect.Get()) area->OffsetMax({0, -2 * ToolbarHeight});
}

void ConsoleView::RevertToolbarRect1Elements() {
    Node* row1 = NodeOf(toolbarRect1.Get());
    if (!row1) return;
    if (auto* element = searchElement.Get()) element->FlexibleWidth(5);
    for (Engine::Component* c : std::initializer_list<Engine::Component*>{
             searchInput.Get(), saveButton.Get(), deviceButton.Get(), userButton.Get()}) {
        if (RectTransform* rect = RectOf(c)) rect->SetParent(row1, false);
    }
    if (auto* area = scrollRect.Get()) area->OffsetMax({0, -ToolbarHeight});
    // The close button was created before the log toggles, and four widgets have just come back to
    // this row, so it has to be put last explicitly.
    if (Node* close = NodeOf(closeButton.Get())) close->SetAsLastSibling();
    if (Node* row2 = NodeOf(toolbarRect2.Get())) row2->SetActive(false);
}

void ConsoleView::MatchNotchScreen() {
    Engine::ScreenOrientation orientation = Engine::Screen::Orientation();
    // The insets are worked out once and again when the orientation changes. The check for root
    // and canvas comes before the orientation is stored, so a call made too early is tried again
    // on the next frame.
    if (initialNotch && orientation == prevScreenOrientation) return;
    RectTransform* root = rootRect.Get();
    Node* node = canvasNode.Get();
    auto* canvas = node ? node->GetComponent<Gui::Canvas>() : nullptr;
    if (!root || !canvas) return;
    prevScreenOrientation = orientation;
    initialNotch = true;
    Engine::Rect safe = Engine::Screen::SafeArea();
    float W = static_cast<float>(Engine::Screen::Width());
    float Hs = static_cast<float>(Engine::Screen::Height());
    if (W <= 0 || Hs <= 0) return;
    Vector2 size = canvas->Size();
    // Portrait insets top and bottom, landscape left and right. Screen pixels are scaled to canvas
    // units: on a screen 2000 high with a canvas of 1000, a safe area from 60 to 1900 gives a
    // bottom offset of 30 and a top offset of -50.
    if (W < Hs) {
        root->OffsetMin({0, size.y * safe.y / Hs});
        root->OffsetMax({0, -(size.y * (Hs - (safe.height + safe.y)) / Hs)});
    } else {
        root->OffsetMin({size.x * safe.x / W, 0});
        root->OffsetMax({-(size.x * (W - (safe.width + safe.x)) / W), 0});
    }
}

// ---- builders without view state ----

void ConsoleView::SetColor(Node* node, Color color) {
    if (!node) return;
    if (auto* graphic = node->GetComponent<Gui::Graphic>()) graphic->Color(color);
}

void ConsoleView::SetSprite(Gui::Image* image, std::string_view name) {
    if (!image) return;
    image->SetSprite(ConsoleWidgetCreator::LoadSprite(name));
    // The icon lies over a button or input field and must not catch the pointer meant for it.
    image->RaycastTarget(false);
    if (RectTransform* rect = RectOf(image)) {
        rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Horizontal, ICON_SIZE);
        rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, ICON_SIZE);
    }
}

RectTransform* ConsoleView::StretchRectBoth(RectTransform* transform) {
    if (!transform) return nullptr;
    // Anchors on opposite corners with no extra size make the rect follow its parent's size.
    // Callers that need another shape change single values afterwards.
    transform->AnchorMin({0, 0});
    transform->AnchorMax({1, 1});
    transform->SizeDelta({0, 0});
    transform->AnchoredPosition({0, 0});
    return transform;
}

Node* ConsoleView::CreateUINode(const std::string& name) {
    Node* node = Node::Create(name);
    int layer = Engine::Layers::NameToLayer("UI");
    // A negative index means the layer is not defined; the node then keeps the layer it was
    // created with.
    if (layer >= 0) node->Layer(layer);
    return node;
}

RectTransform* ConsoleView::CreateRectTransform(Node* parent) {
    Node* node = CreateUINode("");
    RectTransform* rect = Gui::EnsureRectTransform(node);
    rect->SetParent(parent, false);
    return StretchRectBoth(rect);
}

Gui::Text* ConsoleView::CreateText(Node* parent) {
    Gui::Text* text = ConsoleWidgetCreator::CreateText();
    RectOf(text)->SetParent(parent, false);
    return text;
}

Gui::Button* ConsoleView::CreateButton(Node* parent, std::string_view sprite, bool hasLabel) {
    Gui::Button* button = ConsoleWidgetCreator::CreateButton();
    Node* node = button->GetNode();
    RectOf(button)->SetParent(parent, false);
    SetColor(node, ConsoleWidgetCreator::DarkColor);
    Gui::Image* icon = ConsoleWidgetCreator::CreateImage();
    RectOf(icon)->SetParent(node, false);
    SetSprite(icon, sprite);
    // The label is found by its node name, "Text". LevelCountText and CreateLogButton look it up
    // by the same name, so renaming it would make the level counts vanish without an error.
    if (!hasLabel) {
        if (Node* label = node->FindChild("Text")) Engine::Object::Destroy(label);
    }
    return button;
}

Gui::InputField* ConsoleView::CreateInputField(Node* parent, const std::string& placeholder) {
    Gui::InputField* field = ConsoleWidgetCreator::CreateInputField();
    SetColor(field->GetNode(), ConsoleWidgetCreator::DarkColor);
    StretchRectBoth(RectOf(field))->SetParent(parent, false);
    Gui::Text* text = field->TextComponent();
    // The placeholder may be absent or have no text component, so hint can be null; the loop below
    // skips null labels for that reason.
    auto* hint = field->Placeholder() ? field->Placeholder()->GetNode()->GetComponent<Gui::Text>() : nullptr;
    if (hint) {
        hint->SetText(placeholder);
        if (text) hint->Font(text->Font());
        hint->Color(kPlaceholderColor);
    }
    for (Gui::Text* label : {hint, text}) {
        if (!label) continue;
        label->Alignment(Gui::TextAnchor::MiddleLeft);
        label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
    }
    if (text) text->Color(ConsoleWidgetCreator::TextColor);
    return field;
}

Gui::ScrollRect* ConsoleView::CreateScrollView(Node* parent, bool isVertical, bool needScrollbar) {
    Gui::ScrollRect* scroll = ConsoleWidgetCreator::CreateScrollView();
    scroll->Vertical(isVertical);
    scroll->Horizontal(!isVertical);
    if (RectTransform* viewport = scroll->Viewport()) {
        Node* node = viewport->GetNode();
        // Clipping is switched from the image-based mask to a rectangle mask; the image goes too,
        // so the viewport draws no background of its own.
        if (auto* mask = node->GetComponent<Gui::Mask>()) {
            Engine::Object::Destroy(mask);
            if (auto* image = node->GetComponent<Gui::Image>()) Engine::Object::Destroy(image);
            node->AddComponent<Gui::RectMask2D>();
        }
    }
    // The bar across the scroll direction is always dropped, the one along it only when not
    // wanted. The lists keep a vertical bar, while the level strip, made with both flags false,
    // ends up with none.
    if (isVertical) {
        DropScrollbar(scroll, true);
        if (needScrollbar) {
            if (Gui::Scrollbar* bar = scroll->VerticalScrollbar()) {
                SetColor(bar->GetNode(), ConsoleWidgetCreator::DarkColor);
                if (RectTransform* handle = bar->HandleRect())
                    SetColor(handle->GetNode(), ConsoleWidgetCreator::ShowyColor);
            }
        } else {
            DropScrollbar(scroll, false);
        }
    } else {
        DropScrollbar(scroll, false);
        if (!needScrollbar) DropScrollbar(scroll, true);
    }
    RectOf(scroll)->SetParent(parent, false);
    SetColor(scroll->GetNode(), ConsoleWidgetCreator::DarkColor);
    return scroll;
}

Gui::Text* ConsoleView::LevelCountText(Gui::Button* button) {
    Node* node = button ? button->GetNode()->FindChild("Text") : nullptr;
    return node ? node->GetComponent<Gui::Text>() : nullptr;
}

void ConsoleView::SetLevelCount(Gui::Button* button, const std::string& count) {
    if (Gui::Text* label = LevelCountText(button)) label->SetText(count);
}

void ConsoleView::FitLevelCounts() {
    // The label is the button's width past its icon: at the 60-unit minimum, four digits in the
    // standard size already reach the next button.
    constexpr int kCountFontSize = 14, kSmallestCountFontSize = 7;  // five digits at the minimum
    // The order here fixes which slot of fittedCounts belongs to which button, and that array
    // needs a slot for each of them.
    Gui::Button* buttons[] = {debugButton.Get(), infoButton.Get(), warnButton.Get(), errorButton.Get(),
                              fatalButton.Get()};
    for (std::size_t k = 0; k < std::size(buttons); ++k) {
        Gui::Text* label = LevelCountText(buttons[k]);
        const RectTransform* rect = label ? Gui::FindRectTransform(label->GetNode()) : nullptr;
        if (!rect) continue;
        const float width = rect->GetRect().width;
        // Measuring is skipped while neither the text nor the width has changed since the last
        // fit.
        if (fittedCounts[k].first == label->GetText() && fittedCounts[k].second == width) continue;
        fittedCounts[k] = {label->GetText(), width};
        // Starts from the full size each time, so a label shrunk for "12345" grows back when the
        // count returns to "0". The loop then takes off one point at a time and stops at 7 even if
        // the text is still too wide. A width of 0 leaves the full size.
        if (label->FontSize() != kCountFontSize) label->FontSize(kCountFontSize);
        while (width > 0 && label->FontSize() > kSmallestCountFontSize && label->PreferredWidth() > width)
            label->FontSize(label->FontSize() - 1);
    }
}

// ---- the tree ----

void ConsoleView::CreateCanvas() {
    Node* node = CreateUINode("Canvas");
    node->SetHideFlags(Engine::HideInHierarchy);
    // The canvas holds the whole console, so it has to survive a scene change.
    node->DontDestroyOnLoad();
    Gui::EnsureRectTransform(node);
    canvasNode = node;
    canvasGroup = node->AddComponent<Gui::CanvasGroup>();
    auto* canvas = node->AddComponent<Gui::Canvas>();
    canvas->SetRenderMode(Gui::RenderMode::ScreenSpaceOverlay);
    canvas->SortingOrder(254);
    auto* scaler = node->AddComponent<Gui::CanvasScaler>();
    scaler->UiScaleMode(Gui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->ReferenceResolution(Resolution);
    scaler->SetScreenMatchMode(Gui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->MatchWidthOrHeight(1);
    scaler->Handle();
    node->AddComponent<Gui::GraphicRaycaster>();
    // The panel and the FPS text both hang under this rect, so the insets set by MatchNotchScreen
    // move them together.
    rootRect = CreateRectTransform(node);
}

void ConsoleView::TryCreateEventSystem() {
    // With a current event system eventSys stays unset, which tells Dispose that there is nothing
    // of its own to destroy.
    if (Gui::EventSystem::Current()) return;
    Node* node = Node::Create("EventSystem");
    // Kept across scene loads like the canvas, or the console would stop taking input.
    node->DontDestroyOnLoad();
    node->AddComponent<Gui::EventSystem>();
    node->AddComponent<Gui::StandaloneInputModule>();
    eventSys = node;
}

void ConsoleView::CreatePanel() {
    Gui::Image* image = ConsoleWidgetCreator::CreateImage();
    RectTransform* rect = RectOf(image);
    rect->SetParent(rootRect.Get()->GetNode(), false);
    image->SetType(Gui::Image::Type::Sliced);
    image->Color(kPanelColor);
    // Must be set before CreateTopbar, because CreateToolbarRect attaches its rows to infoPanel
    // without a check.
    infoPanel = image->GetNode();
    infoPanel.Get()->Name("Panel");
    panelRect = rect;

    StretchRectBoth(rect);
    rect->Pivot({0, 1});
    // The anchors now run from half height to the top, and a height delta of 0 adds nothing: in a
    // root 1000 high the panel starts as the upper 500. The pivot at the top keeps that edge in
    // place when the height changes later.
    rect->AnchorMin({0, 0.5f});
    rect->SizeDelta({rect->SizeDelta().x, 0});

    CreateTopbar();

    RectTransform* area = CreateRectTransform(infoPanel.Get());
    area->OffsetMin({0, ToolbarHeight});
    area->OffsetMax({0, -ToolbarHeight});
    // CreateList puts its lists under scrollRect, so this has to be stored before the three calls
    // below.
    scrollRect = area;

    logList = CreateList(false);
    deviceList = CreateList(false);
    suggestList = CreateList(true);
    if (auto* suggest = suggestList.Get()) {
        Color background = ConsoleWidgetCreator::SuggestColor;
        background.a = 150 / 255.0f;
        SetColor(suggest->GetNode(), background);
    }

    CreateBottomBar();
}

UI::UIScrollList* ConsoleView::CreateList(bool suggestion) {
    Gui::ScrollRect* scroll = CreateScrollView(scrollRect.Get()->GetNode(), true, true);
    StretchRectBoth(RectOf(scroll));
    auto* list = scroll->GetNode()->AddComponent<UI::UIScrollList>();
    // The padding is set before Initial so that it is in place when the list sets itself up.
    if (suggestion) list->miniPadding = {5, 5};
    list->Initial();
    return list;
}

void ConsoleView::CreateFPSText() {
    // The parent is the root rect rather than the panel, so resizing or hiding the panel does not
    // affect this text.
    Gui::Text* text = CreateText(rootRect.Get()->GetNode());
    RectTransform* rect = RectOf(text);
    rect->AnchorMin({0, 1});
    rect->AnchorMax({0, 1});
    rect->Pivot({0, 1});
    rect->AnchoredPosition({0, 0});
    text->Color(ConsoleWidgetCreator::TextColor);
    rect->SizeDelta({200, 42});
    text->FontSize(24);
    text->Color(Color::White());
    text->GetNode()->Name("FPSText");
    fpsText = text;
}

RectTransform* ConsoleView::CreateToolbarRect(Vector2 min, Vector2 max) {
    RectTransform* rect = CreateRectTransform(infoPanel.Get());
    rect->Pivot({0, 1});
    rect->AnchorMin(min);
    rect->AnchorMax(max);
    rect->SetSizeWithCurrentAnchors(Gui::RectAxis::Vertical, ToolbarHeight);
    return rect;
}

void ConsoleView::CreateTopbar() {
    RectTransform* row1 = CreateToolbarRect({0, 1}, {1, 1});
    row1->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
    RectTransform* row2 = CreateToolbarRect({0, 1}, {1, 1});
    row2->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
    // Places the second row directly under the first, from 36 to 72 below the panel's top. It
    // stays inactive until AdjustToolbarRect2Elements needs it.
    row2->AnchoredPosition({0, -ToolbarHeight});
    row2->GetNode()->SetActive(false);
    // CreateSearchInput reads toolbarRect1, so the rows are stored before any widget is made.
    toolbarRect1 = row1;
    toolbarRect2 = row2;

    Node* row = row1->GetNode();
    clearButton = CreateButton(row, "IconClear", false);
    collapseButton = CreateButton(row, "IconCollapse", false);
    closeButton = CreateButton(row, "IconHide", false);
    CreateLogToggles(row);
    CreateSearchInput();
    saveButton = CreateButton(row, "IconSave", false);
    deviceButton = CreateButton(row, "IconDevice", false);
    userButton = CreateButton(row, "IconUser", false);
}

void ConsoleView::CreateLogToggles(Node* parent) {
    Gui::ScrollRect* strip = CreateScrollView(parent, false, false);
    strip->GetNode()->AddComponent<Gui::LayoutElement>()->FlexibleWidth(5);
    logLevelScroll = strip;

    RectTransform* content = strip->Content();
    auto* group = content->GetNode()->AddComponent<Gui::HorizontalLayoutGroup>();
    group->ChildControlWidth(true);
    group->ChildControlHeight(true);
    group->ChildForceExpandWidth(true);
    group->ChildForceExpandHeight(true);
    content->AnchorMin({0, 1});
    content->AnchorMax({0, 1});
    content->AnchoredPosition({0, 0});

    Node* node = content->GetNode();
    debugButton = CreateLogButton(node, "IconDebug");
    infoButton = CreateLogButton(node, "IconInfo");
    warnButton = CreateLogButton(node, "IconWarn");
    errorButton = CreateLogButton(node, "IconError");
    fatalButton = CreateLogButton(node, "IconFatal");
}

Gui::Button* ConsoleView::CreateLogButton(Node* parent, std::string_view sprite) {
    Gui::Button* button = CreateButton(parent, sprite, true);
    Node* node = button->GetNode();
    // Update multiplies this same minimum by the number of buttons to size the strip's content;
    // the two must agree or the buttons would not fit.
    node->AddComponent<Gui::LayoutElement>()->MinWidth(LOG_MIN_WIDTH);
    if (Node* icon = node->FindChild("Image")) {
        RectTransform* rect = Gui::FindRectTransform(icon);
        // The icon is centred at 30 percent of the width and the label takes the last 40 percent.
        // On a button 60 wide that puts the icon's centre at 18 and leaves 24 for the count.
        rect->AnchorMin({0.3f, 0.5f});
        rect->AnchorMax({0.3f, 0.5f});
    }
    if (Node* labelNode = node->FindChild("Text")) {
        RectTransform* rect = StretchRectBoth(Gui::FindRectTransform(labelNode));
        rect->AnchorMin({0.6f, 0});
        labelNode->SetAsLastSibling();
        if (auto* label = labelNode->GetComponent<Gui::Text>()) {
            label->Alignment(Gui::TextAnchor::MiddleLeft);
            label->Color(ConsoleWidgetCreator::TextColor);
            label->RaycastTarget(false);
            label->SetText("0");
            // Counts run into thousands: one line, never wrapped under the icon.
            label->HorizontalOverflow(Gui::HorizontalWrapMode::Overflow);
        }
    }
    return button;
}

void ConsoleView::CreateSearchInput() {
    Node* row = toolbarRect1.Get()->GetNode();
    Gui::InputField* field = CreateInputField(row, "Search...");
    Gui::Graphic* hint = field->Placeholder();
    for (Engine::Component* label : std::initializer_list<Engine::Component*>{field->TextComponent(), hint}) {
        if (RectTransform* rect = RectOf(label)) {
            // Both the typed text and the hint start 36 units in, leaving the left edge free for
            // the search icon placed there below.
            rect->OffsetMin({36, 0});
            rect->OffsetMax({0, 0});
        }
    }
    auto* element = field->GetNode()->AddComponent<Gui::LayoutElement>();
    element->FlexibleWidth(5);
    searchElement = element;

    Gui::Image* icon = ConsoleWidgetCreator::CreateImage();
    RectTransform* rect = RectOf(icon);
    rect->SetParent(field->GetNode(), false);
    rect->AnchorMin({0, 0.5f});
    rect->AnchorMax({0, 0.5f});
    rect->Pivot({0, 0.5f});
    rect->AnchoredPosition({0, 0});
    SetSprite(icon, "IconSearch");
    searchInput = field;
}

void ConsoleView::CreateBottomBar() {
    RectTransform* bar = CreateToolbarRect({0, 0}, {1, 0});
    // The pivot is the bar's top edge while its anchors lie on the panel's bottom edge. Without
    // this lift the bar would hang below the panel; raised by 36 it fills the lowest 36 units.
    bar->AnchoredPosition({0, ToolbarHeight});
    Node* node = bar->GetNode();

    Gui::InputField* field = CreateInputField(node, "help log list of commands");
    field->SetLineType(Gui::InputField::LineType::MultiLineNewline);
    // Leaves a strip of 64 units on the right for the resize button, whose width below must match.
    RectOf(field)->OffsetMax({-64, 0});
    commandInput = field;

    Gui::Button* resize = CreateButton(node, "IconResize", false);
    RectTransform* rect = RectOf(resize);
    rect->Pivot({1, 0.5f});
    rect->AnchorMin({1, 0});
    rect->AnchorMax({1, 1});
    rect->SizeDelta({64, 0});
    rect->AnchoredPosition({0, 0});
    resizeButton = resize;
}

}  // namespace Core::Log
