#pragma once

// The developer console's screen, built in code on the UI toolkit.
//
// What the controller and the windows use:
// - Create a ConsoleView and call Initial() once; the tree then lives until Dispose().
// - Call Update() every frame while the console is visible, and once on the very first frame while
//   it is hidden: it keeps the layout adapted to the panel size, the orientation and the safe area.
// - Show or hide the panel through InfoPanel()->SetActive(...) and Canvas()->BlocksRaycasts(...).
// - Attach handlers to the buttons' onClick (ClearButton ... UserButton), the inputs' events
//   (SearchInput, CommandInput: onValueChanged, onEndEdit, onValidateInput) and the lists
//   (LogList, SuggestList, DeviceList: SetProvider(std::make_shared<WidgetProvider>()), itemPath,
//   stretchItem, SizeHandler, RenderHandler, NumItems ...).
// - The resize handle: put a Gui::DragEventHook on ResizeButton()'s node and, from its onDrag,
//   call ResizePanel(change) with the wanted change of the panel height in canvas units (positive
//   grows the panel downwards); the view clamps and snaps it.
// - The per-level count labels are the "Text" children of the five level buttons (LevelCountText).

#include <string>
#include <utility>

#include "base/value_types.hpp"
#include "engine/node.hpp"
#include "engine/screen.hpp"
#include "gui/canvas_group.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/layout_element.hpp"
#include "gui/rect_transform.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/selectable.hpp"
#include "gui/text.hpp"
#include "ui/ui_scroll_list.hpp"

namespace Core::Log {

class ConsoleView {
  public:
    // The canvas scaler's reference resolution; the canvas is always 750 units high.
    static constexpr Engine::Vector2 Resolution{1334, 750};
    static constexpr float ICON_SIZE = 32;
    static constexpr float LOG_MIN_WIDTH = 60;
    static constexpr float MIN_SEARCH_WIDTH = 130;
    // Snap distance of a resize drag to either bound, in canvas units.
    static constexpr float RESIZE_SNAP = 20;

    float MinRate = 0.4f;
    float ToolbarHeight = 36;

    ConsoleView();
    ~ConsoleView();
    ConsoleView(const ConsoleView&) = delete;
    ConsoleView& operator=(const ConsoleView&) = delete;

    // Builds the tree: canvas, event system (when the scene has none), panel, frame-rate label.
    void Initial();
    // The per-frame layout pass.
    void Update();
    // Destroys the event-system node if this view made it, then the canvas and everything on it.
    void Dispose();

    // The panel height changed by `change` canvas units (positive: taller, growing downwards),
    // kept within [MinRate x canvas height, canvas height]; a step that starts within RESIZE_SNAP
    // of the bound it moves towards lands on that bound. Returns the new height.
    float ResizePanel(float change);

    Gui::CanvasGroup* Canvas() const { return canvasGroup.Get(); }
    Gui::RectTransform* RootRect() const { return rootRect.Get(); }
    Gui::Text* FPSText() const { return fpsText.Get(); }
    Engine::Node* InfoPanel() const { return infoPanel.Get(); }
    Gui::RectTransform* PanelRect() const { return panelRect.Get(); }
    Gui::Button* ClearButton() const { return clearButton.Get(); }
    Gui::Button* CollapseButton() const { return collapseButton.Get(); }
    Gui::Button* CloseButton() const { return closeButton.Get(); }
    Gui::Button* DebugButton() const { return debugButton.Get(); }
    Gui::Button* InfoButton() const { return infoButton.Get(); }
    Gui::Button* WarnButton() const { return warnButton.Get(); }
    Gui::Button* ErrorButton() const { return errorButton.Get(); }
    Gui::Button* FatalButton() const { return fatalButton.Get(); }
    Gui::InputField* SearchInput() const { return searchInput.Get(); }
    Gui::Button* SaveButton() const { return saveButton.Get(); }
    Gui::Button* DeviceButton() const { return deviceButton.Get(); }
    Gui::Button* UserButton() const { return userButton.Get(); }
    UI::UIScrollList* LogList() const { return logList.Get(); }
    UI::UIScrollList* SuggestList() const { return suggestList.Get(); }
    UI::UIScrollList* DeviceList() const { return deviceList.Get(); }
    Gui::InputField* CommandInput() const { return commandInput.Get(); }
    Gui::Button* ResizeButton() const { return resizeButton.Get(); }

    // The count label of a level button ("Text"), or nullptr.
    static Gui::Text* LevelCountText(Gui::Button* button);
    // Shows a level's count on its button; the layout pass (Update) gives it a smaller font when its
    // digits would not fit the label, while the panel is shown.
    static void SetLevelCount(Gui::Button* button, const std::string& count);
    void FitLevelCounts();

    // The nodes of the layout, for tests and tools.
    Engine::Node* CanvasNode() const { return canvasNode.Get(); }
    Gui::RectTransform* ToolbarRect1() const { return toolbarRect1.Get(); }
    Gui::RectTransform* ToolbarRect2() const { return toolbarRect2.Get(); }
    Gui::RectTransform* ScrollRectArea() const { return scrollRect.Get(); }
    Gui::ScrollRect* LogLevelScroll() const { return logLevelScroll.Get(); }
    bool CreatedEventSystem() const { return !eventSys.IsEmpty(); }

    // Layout passes.
    void LimitPanelSize();
    void RevertToolbarRect1Elements();
    void AdjustToolbarRect2Elements();
    void MatchNotchScreen();

    // Builders that use no view state.
    static void SetColor(Engine::Node* node, Engine::Color color);
    static void SetSprite(Gui::Image* image, std::string_view name);
    static Gui::RectTransform* StretchRectBoth(Gui::RectTransform* transform);
    static Engine::Node* CreateUINode(const std::string& name);
    static Gui::RectTransform* CreateRectTransform(Engine::Node* parent);
    static Gui::Text* CreateText(Engine::Node* parent);
    static Gui::Button* CreateButton(Engine::Node* parent, std::string_view sprite, bool hasLabel);
    static Gui::InputField* CreateInputField(Engine::Node* parent, const std::string& placeholder);
    static Gui::ScrollRect* CreateScrollView(Engine::Node* parent, bool isVertical, bool needScrollbar);

  private:
    void CreateCanvas();
    void TryCreateEventSystem();
    void CreatePanel();
    void CreateFPSText();
    void CreateTopbar();
    void CreateLogToggles(Engine::Node* parent);
    void CreateSearchInput();
    void CreateBottomBar();
    Gui::RectTransform* CreateToolbarRect(Engine::Vector2 min, Engine::Vector2 max);
    Gui::Button* CreateLogButton(Engine::Node* parent, std::string_view sprite);
    UI::UIScrollList* CreateList(bool suggestion);
    float CanvasHeight() const;

    Engine::Handle<Engine::Node> eventSys;
    Engine::Handle<Engine::Node> canvasNode;
    Engine::Handle<Gui::RectTransform> scrollRect;
    Engine::Handle<Gui::RectTransform> toolbarRect1;
    Engine::Handle<Gui::RectTransform> toolbarRect2;
    Engine::Handle<Gui::ScrollRect> logLevelScroll;
    Engine::Handle<Gui::LayoutElement> searchElement;
    Engine::Vector2 panelSize;
    Engine::Vector2 logLevelViewportSize;
    Engine::Vector2 tipContentSize;
    std::pair<std::string, float> fittedCounts[5];  // each level count's text and width when last fitted
    Engine::ScreenOrientation prevScreenOrientation = Engine::ScreenOrientation::Unknown;
    bool initialNotch = false;

    Engine::Handle<Gui::CanvasGroup> canvasGroup;
    Engine::Handle<Gui::RectTransform> rootRect;
    Engine::Handle<Gui::Text> fpsText;
    Engine::Handle<Engine::Node> infoPanel;
    Engine::Handle<Gui::RectTransform> panelRect;
    Engine::Handle<Gui::Button> clearButton, collapseButton, closeButton;
    Engine::Handle<Gui::Button> debugButton, infoButton, warnButton, errorButton, fatalButton;
    Engine::Handle<Gui::InputField> searchInput;
    Engine::Handle<Gui::Button> saveButton, deviceButton, userButton;
    Engine::Handle<UI::UIScrollList> logList, suggestList, deviceList;
    Engine::Handle<Gui::InputField> commandInput;
    Engine::Handle<Gui::Button> resizeButton;
};

}  // namespace Core::Log
