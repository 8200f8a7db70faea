#pragma once

#include <string>

#include "base/value_types.hpp"
#include "engine/node.hpp"
#include "gui/default_controls.hpp"
#include "gui/text.hpp"

namespace Sdk::StandInUi {

// The canvas sorting order of the stand-ins' screens: above the game's UI and the console.
inline constexpr int kSortingOrder = 30000;
// The reference resolution the screens are laid out for (portrait, as the phone SDKs' are).
inline constexpr float kReferenceWidth = 720, kReferenceHeight = 1280;

// The sprites of the standard controls, drawn in code (no files needed).
const Gui::DefaultControls::Resources& Sprites();

// A full-screen overlay canvas on the "UI" layer, scaled with the screen, with a backdrop of `backdrop`
// that takes every pointer event; an event system is made when there is none.
Engine::Node* CreateScreen(const std::string& name, Engine::Color backdrop);

// Puts `node` in `parent`, centred at `offset` (canvas units, y up) with size `size`.
Engine::Node* Place(Engine::Node* node, Engine::Node* parent, Engine::Vector2 offset, Engine::Vector2 size);
Gui::Text* Label(Engine::Node* parent, const std::string& name, const std::string& text, int size,
                 Engine::Vector2 offset, Engine::Vector2 box);
// A standard button with `caption`.
Engine::Node* Button(Engine::Node* parent, const std::string& name, const std::string& caption,
                     Engine::Vector2 offset, Engine::Vector2 size);

}  // namespace Sdk::StandInUi
