#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/value_types.hpp"
#include "gui/default_controls.hpp"
#include "gui/image.hpp"
#include "gui/input_field.hpp"
#include "gui/scroll_rect.hpp"
#include "gui/selectable.hpp"
#include "gui/sprite.hpp"
#include "gui/text.hpp"

namespace Core::Log {

// The console's palette, its sprites (the built-in resources folder "Log/Icons", looked up by name)
// and the toolkit's default controls made with those sprites. Main thread only.
class ConsoleWidgetCreator {
  public:
    static const Engine::Color DarkColor;      // #2D2D2D: backgrounds, tracks, even rows, toggles off
    static const Engine::Color ShowyColor;     // #4B4B4B: scrollbar handles, odd rows, collapsed titles
    static const Engine::Color ExpandedColor;  // #4B6987: the expanded row, expanded section titles
    static const Engine::Color TextColor;      // #FFFFFF: labels and typed text
    static const Engine::Color ToggleColor;    // #505050: toggles on, focused window button, badges
    static const Engine::Color SuggestColor;   // #00BE14, alpha 200: suggestion rows

    static constexpr const char* ICON_FOLDER = "Log/Icons";

    // The sprite set of the default controls: standard, background and input-field sprites are
    // "BackgroundSliced"; knob, checkmark, dropdown and mask stay empty. Filled on first read.
    static const Gui::DefaultControls::Resources& Res();
    // The sprite of that name from "Log/Icons" (all of them are read on the first call), or nullptr.
    static std::shared_ptr<Gui::Sprite> LoadSprite(std::string_view name);
    // Forgets the sprites read so far; done by itself when the resources folder changed.
    static void Reset();

    // The default controls with the console's sprites; each returns the control's main component
    // on a new root node.
    static Gui::Text* CreateText();              // no hit-testing, empty text
    static Gui::Image* CreateImage();            // sprite "BackgroundSliced", no hit-testing
    static Gui::Button* CreateButton();          // child label "Text"
    static Gui::InputField* CreateInputField();  // children "Placeholder" and "Text"
    static Gui::ScrollRect* CreateScrollView();  // "Viewport"/"Content" and both scrollbars

  private:
    static std::map<std::string, std::shared_ptr<Gui::Sprite>, std::less<>> iconMap;
    static bool iconsLoaded;
    static bool isSetResources;
    static Gui::DefaultControls::Resources res;
};

}  // namespace Core::Log
